import { describe, expect, it } from 'vitest';
import { wordChanges, type WordChange } from './wordChanges';

const kept = (text: string): WordChange => ({ kind: 'kept', text });
const added = (text: string): WordChange => ({ kind: 'added', text });
const removed = (text: string): WordChange => ({ kind: 'removed', text });

describe('wordChanges', () => {
  it.each([
    ['the same text', 'The cat sat.', 'The cat sat.', [kept('The cat sat.')]],
    ['a word replaced', 'The committee will convene.', 'The group will convene.', [kept('The '), removed('committee'), added('group'), kept(' will convene.')]],
    ['a word added', 'The cat sat.', 'The black cat sat.', [kept('The '), added('black '), kept('cat sat.')]],
    ['a word removed', 'The black cat sat.', 'The cat sat.', [kept('The '), removed('black '), kept('cat sat.')]],
    ['punctuation changed', 'It rained; we stayed.', 'It rained. We stayed.', [kept('It rained'), removed('; we'), added('. We'), kept(' stayed.')]],
    ['an empty original', '', 'New text.', [added('New text.')]],
    ['an empty rewrite', 'Old text.', '', [removed('Old text.')]],
    ['both empty', '', '', []],
  ])('%s', (_, original, rewrite, changes) => {
    expect(wordChanges(original, rewrite)).toEqual(changes);
  });

  it('puts the rewrite back together from what it kept and added', () => {
    const original = 'Notwithstanding the delay, the committee approved the proposal unanimously.';
    const rewrite = 'Despite the delay, everyone on the committee said yes to the plan.';
    const changes = wordChanges(original, rewrite);
    const join = (kinds: string[]) => changes.filter((change) => kinds.includes(change.kind)).map((change) => change.text).join('');
    expect(join(['kept', 'added'])).toBe(rewrite);
    expect(join(['kept', 'removed'])).toBe(original);
  });
});
