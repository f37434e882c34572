import { describe, expect, it } from 'vitest';
import { splitSentences } from './sentences';

const CASES: Array<[string, string, string[]]> = [
  ['three plain sentences', 'One is here. Two is there! Is three near?', ['One is here.', 'Two is there!', 'Is three near?']],
  ['abbreviations', 'Ask Dr. Lee about it, e.g. by mail. Mrs. Hay i.e. the chair agrees.', ['Ask Dr. Lee about it, e.g. by mail.', 'Mrs. Hay i.e. the chair agrees.']],
  ['an initial', 'J. R. Smith wrote it. Then he left.', ['J. R. Smith wrote it.', 'Then he left.']],
  ['decimal numbers and versions', 'It costs 3.50 euros, or 4.2 at most. Version 2. Then 10.', ['It costs 3.50 euros, or 4.2 at most.', 'Version 2.', 'Then 10.']],
  ['closing quotes stay with their sentence', 'She said "Stop." He stopped. \u201cWhy?\u201d he asked.', ['She said "Stop."', 'He stopped.', '\u201cWhy?\u201d he asked.']],
  ['emoji', 'I love it 😀. Great! 🎉 See you.', ['I love it 😀.', 'Great!', '🎉 See you.']],
  ['line breaks end a line without an end mark', 'Shopping list\nBread and milk\n\nPay at the desk. Thanks', ['Shopping list', 'Bread and milk', 'Pay at the desk.', 'Thanks']],
  ['a text with no end mark', 'just some words without an end', ['just some words without an end']],
  ['marks run together', 'Really?! Yes... Fine.', ['Really?!', 'Yes...', 'Fine.']],
  ['only white space', ' \n\t ', []],
];

describe.each([
  ['the engine\'s segmenter', true],
  ['the rule', false],
])('sentences by %s', (_, useSegmenter) => {
  it.each(CASES)('%s', (_, text, expected) => {
    const sentences = splitSentences(text, 'en', useSegmenter);
    expect(sentences.map((sentence) => sentence.text)).toEqual(expected);
    // Each sentence's place is where its text stands, so the mark lands on it.
    for (const { start, end, text: body } of sentences) expect(text.slice(start, end)).toBe(body);
  });
});
