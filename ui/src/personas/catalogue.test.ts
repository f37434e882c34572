import { describe, expect, it } from 'vitest';
import type { Persona } from '../api/service';
import { groupPersonas, personaListOf } from './catalogue';

const p = (id: string, category: string): Persona => ({ id, name: id, category, description: `about ${id}`, tier_required: 'free' });

const grouped = (list: Persona[]) => groupPersonas(list).map((g) => [g.category, g.personas.map((x) => x.id)]);

describe('grouping personas', () => {
  it.each([
    ['the fixed category order, whatever the list order', [p('calm', 'Tone'), p('kids', 'Age-Based'), p('easy', 'Accessibility')], [['Age-Based', ['kids']], ['Accessibility', ['easy']], ['Tone', ['calm']]]],
    ['the list order within a group', [p('b', 'Education'), p('a', 'Education')], [['Education', ['b', 'a']]]],
    ['categories compare exactly', [p('x', 'Executive and Business'), p('y', 'tone'), p('z', 'Executive & Business')], [['Executive & Business', ['z']]]],
    ['unknown categories only: no groups', [p('x', 'Other'), p('y', '')], []],
    ['an empty list: no groups', [], []],
  ])('%s', (_, list, expected) => {
    expect(grouped(list)).toEqual(expected);
  });
});

describe('reading a persona-list answer', () => {
  it.each([
    ['not a list', { personas: [] }, null],
    ['null', null, null],
    ['HTML text', '<html>', null],
    ['an empty list', [], []],
  ])('%s', (_, answer, expected) => {
    expect(personaListOf(answer)).toEqual(expected);
  });

  it('leaves out records it cannot offer and reads missing texts as empty', () => {
    const answer = [
      null,
      'plain-english',
      { id: 1, name: 'n', category: 'Tone' },
      { id: 'no-name', category: 'Tone' },
      { id: 'ok', name: 'OK', category: 'Tone', description: null, extra: true },
    ];
    expect(personaListOf(answer)).toEqual([{ id: 'ok', name: 'OK', category: 'Tone', description: '', tier_required: '' }]);
  });
});
