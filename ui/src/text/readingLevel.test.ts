import { describe, expect, it } from 'vitest';
import { readingCounts, readingGrade } from './readingLevel';

describe('readingGrade', () => {
  it.each([
    ['a long official sentence', 'The committee will convene to deliberate upon the ramifications of the proposed legislative amendments, notwithstanding considerable institutional opposition.', 24],
    ['its plain rewrite', 'The group will meet to talk about what the new law changes. Some people do not like it.', 2],
    ['short words, two sentences', 'The cat sat on the mat. It was a sunny day.', 1],
    ['a sentence without its full stop', 'The report was sent to every member of the board', 4],
    ['a heading line and a sentence', 'Notice\nThe office will be closed on the first day of the month.', 1],
  ])('%s', (_, text, grade) => {
    expect(readingGrade(text)).toBe(grade);
  });

  it('counts each closing mark or line break as the end of a sentence, and every syllable', () => {
    expect(readingCounts('Is it done? Yes, it is done!\nThe end of it all.')).toEqual({ sentence: 3, word: 12, syllable: 12 });
  });

  it.each([
    ['empty', ''],
    ['too short', 'Hello there.'],
    ['four words', 'The cat is here.'],
    ['French', 'Le chat est sur la table et il dort tranquillement dans la cuisine.'],
    ['German', 'Die Katze sitzt auf dem Tisch und schläft ruhig in der Küche.'],
    ['Greek letters', 'Η γάτα κάθεται στο τραπέζι και κοιμάται ήσυχα στην κουζίνα.'],
    ['digits and marks', '12 34 56 78 90 !!! ??? ...'],
    ['a list of single words', 'apples\noranges\npears\nbananas\ngrapes\nmelons'],
  ])('gives no grade for a text that is %s', (_, text) => {
    expect(readingGrade(text)).toBeNull();
  });
});
