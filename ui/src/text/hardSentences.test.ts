import { describe, expect, it } from 'vitest';
import { hardSentences, hardSummary, markOf } from './hardSentences';

const AT_12 = 'The new policy requires every employee to complete the security training before the end of the quarter.';
const AT_13 = 'The department will review the application and notify the applicant of its decision within thirty days.';
const AT_17 = 'Residents are encouraged to participate in the consultation regarding the proposed development.';

// Each sentence as [its text, its grade, its mark], in order.
type Row = [string, number | null, string | null];
const graded = (text: string): Row[] =>
  hardSentences(text).sentences.map(({ start, end, grade, mark }) => [text.slice(start, end), grade, mark]);

describe('hardSentences', () => {
  it.each<[string, string, Row[]]>([
    ['short sentences', 'The cat sat on the mat. It was a sunny day.', [['The cat sat on the mat.', 1, null], ['It was a sunny day.', 1, null]]],
    ['grade 12 is not hard yet', AT_12, [[AT_12, 12, null]]],
    ['grade 13 is hard', AT_13, [[AT_13, 13, 'hard']]],
    ['grade 17 is very hard', AT_17, [[AT_17, 17, 'very-hard']]],
    [
      'a long sentence between short ones, spans without the white space around them',
      'We met at noon.  The administration subsequently reconsidered its organizational prioritization methodology regarding environmental sustainability initiatives.\n\nThe dog ran home.',
      [
        ['We met at noon.', 1, null],
        ['The administration subsequently reconsidered its organizational prioritization methodology regarding environmental sustainability initiatives.', 39, 'very-hard'],
        ['The dog ran home.', 1, null],
      ],
    ],
    [
      'a list: its items are too short to grade, the sentence after it is graded',
      'Shopping list:\n- apples\n- bread\nBring everything to the house before the guests arrive tonight.',
      [['Shopping list:', null, null], ['- apples', null, null], ['- bread', null, null], ['Bring everything to the house before the guests arrive tonight.', 7, null]],
    ],
    ['a sentence without its full stop', 'The report was sent to every member of the board', [['The report was sent to every member of the board', 4, null]]],
    ['a closing quote stays with its sentence', `"${AT_13}" Then he left the room.`, [[`"${AT_13}"`, 13, 'hard'], ['Then he left the room.', 1, null]]],
    ['French, which the formula cannot grade', 'Le chat est sur la table et il dort tranquillement dans la cuisine.', []],
    ['too short to grade', 'Hello there.', []],
    ['empty', '', []],
  ])('%s', (_, text, rows) => {
    expect(graded(text)).toEqual(rows);
  });

  it.each([
    [null, null],
    [1, null],
    [12, null],
    [13, 'hard'],
    [16, 'hard'],
    [17, 'very-hard'],
  ])('grade %s is marked %s', (grade, mark) => {
    expect(markOf(grade)).toBe(mark);
  });
});

describe('hardSummary', () => {
  it.each([
    ['two of five', `${AT_13} The cat sat on the mat. ${AT_17} It was a sunny day. We went home after lunch.`, '2 of 5 sentences are hard to read'],
    ['one graded sentence', AT_12, '0 of 1 sentence is hard to read'],
    ['list items do not count', 'Notes:\n- apples\n- bread\nThe cat sat on the mat.', '0 of 1 sentence is hard to read'],
    ['a text the formula cannot grade', 'Le chat est sur la table et il dort tranquillement dans la cuisine.', null],
  ])('%s', (_, text, line) => {
    expect(hardSummary(hardSentences(text))).toBe(line);
  });
});
