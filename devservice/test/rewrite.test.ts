import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { rewrite } from '../src/rewrite/index.ts';
import { splitLong } from '../src/rewrite/sentences.ts';
import { styleFor } from '../src/rewrite/style.ts';
import { findPersona } from '../src/personas.ts';

const plain = styleFor('Age-Based');

function forPersona(id: string, text: string): string {
  const persona = findPersona(id)!;
  return rewrite(text, styleFor(persona.category, persona.style));
}

const LONG =
  'The committee reviewed every application that arrived before the deadline, and it decided that ' +
  'the remaining funds should go to projects in rural areas, because those areas received less support last year.';

describe('wordy phrases', () => {
  test('are replaced by their plain alternatives, keeping capitals', () => {
    const cases: [string, string][] = [
      ['In order to utilize the portal, you must accomplish the registration.', 'To use the portal, you must carry out the registration.'],
      ['A number of staff will accompany you.', 'Many staff will go with you.'],
      ['UTILIZE the form.', 'USE the form.'],
      ['The meeting is in the month of May.', 'The meeting is in May.'],
      ['This is very clear to me.', 'This is clear to me.'],
      ['We require additional forms before you proceed.', 'We need extra forms before you go ahead.'],
    ];
    for (const [input, expected] of cases) assert.equal(rewrite(input, plain), expected);
  });

  test('a phrase the list only advises removing is removed, never replaced by the advice', () => {
    const cases: [string, string][] = [
      ['the aforementioned considerations', 'The considerations'],
      ['We weighed the aforementioned considerations.', 'We weighed the considerations.'],
      ['Aforementioned risks are low.', 'Risks are low.'],
      ['See the risks aforementioned.', 'See the risks.'],
    ];
    for (const [input, expected] of cases) {
      const result = rewrite(input, plain);
      assert.equal(result, expected);
      assert.doesNotMatch(result, /remove/i);
    }
  });

  test('plain text passes unchanged, and phrases whose removal would break a sentence stay', () => {
    for (const text of ['The cat sat on the mat.', 'There is a form. It is short.', 'Version 3.5 is out now!']) {
      assert.equal(rewrite(text, plain), text);
    }
  });
});

describe('long sentences', () => {
  test('are split at joining words until each part fits', () => {
    const parts = splitLong(LONG, 12);
    assert.ok(parts.length >= 3, parts.join(' | '));
    for (const part of parts) {
      assert.match(part, /^[A-Z]/);
      assert.match(part, /[.]$/);
    }
    assert.equal(parts[1], 'It decided that the remaining funds should go to projects in rural areas.');
    assert.equal(parts[2], 'This is because those areas received less support last year.');
  });

  test('without a joint a long sentence is left whole', () => {
    const sentence = 'One two three four five six seven eight nine ten eleven twelve thirteen fourteen.';
    assert.deepEqual(splitLong(sentence, 5), [sentence]);
  });
});

describe('personas shape the result', () => {
  test('younger readers get shorter sentences than adults', () => {
    const text = 'The library will close early on Friday, and the staff will reopen it on Monday morning.';
    assert.equal(forPersona('plain-english', text), text);
    assert.equal(forPersona('young-children', text), 'The library will close early on Friday. The staff will reopen it on Monday morning.');
  });

  test('tone personas contract or expand verb forms', () => {
    const text = 'We do not know yet, but it is likely that you will not need to act.';
    assert.match(forPersona('friendly', text), /We don't know yet, but it's likely that you won't need to act\./);
    assert.equal(forPersona('formal', "We don't know yet; it's fine."), 'We do not know yet; it is fine.');
  });

  test('easy read puts each sentence on its own line, and lines of the input stay lines', () => {
    assert.equal(forPersona('easy-read', 'Come in. Sit down.\n\n\nWait here.'), 'Come in.\nSit down.\n\nWait here.');
    assert.equal(rewrite('  First line.\nSecond line.  ', plain), 'First line.\nSecond line.');
  });

  test('the same input always gives the same output', () => {
    assert.equal(forPersona('preteens', LONG), forPersona('preteens', LONG));
  });
});
