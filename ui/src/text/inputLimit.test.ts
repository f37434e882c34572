import { describe, expect, it } from 'vitest';
import { canSimplify, counterTone, cutToLimit } from './inputLimit';

const astral = '😀'; // two UTF-16 units

describe('cutting to the limit, in UTF-16 units', () => {
  it.each([
    ['a short text stays', 'abc', 5, 'abc'],
    ['exactly the limit stays', 'abcde', 5, 'abcde'],
    ['a long text keeps its first units', 'abcdefg', 5, 'abcde'],
    ['a pair that ends at the cut is kept whole', `abc${astral}x`, 5, `abc${astral}`],
    ['a pair the cut would split goes entirely', `abcd${astral}`, 5, 'abcd'],
    ['astral characters only: whole pairs up to the limit', astral.repeat(4), 5, astral.repeat(2)],
    ['a pair right after the limit is left out', `abcde${astral}`, 5, 'abcde'],
  ])('%s', (_, text, limit, expected) => {
    const cut = cutToLimit(text, limit);
    expect(cut).toBe(expected);
    expect(cut.length).toBeLessThanOrEqual(limit);
    expect(cut).not.toMatch(/[\uD800-\uDBFF]$/);
  });

  it('cuts 2500 copied characters to 2000 and a 1999-unit text plus an emoji to 1999', () => {
    expect(cutToLimit('x'.repeat(2500))).toHaveLength(2000);
    expect(cutToLimit(`${'x'.repeat(1999)}${astral}`)).toBe('x'.repeat(1999));
  });
});

describe('the counter and Simplify', () => {
  it.each([
    [0, 'muted'],
    [1800, 'muted'],
    [1801, 'warning'],
    [2000, 'warning'],
    [2001, 'error'],
  ] as const)('%i units: %s', (length, tone) => {
    expect(counterTone(length)).toBe(tone);
  });

  it.each([
    ['empty', '', 0, 5, false],
    ['9 characters', '123456789', 0, 5, false],
    ['10 characters', '1234567890', 0, 5, true],
    ['5 emoji are 10 units', astral.repeat(5), 0, 5, true],
    ['2000 units', 'x'.repeat(2000), 0, 5, true],
    ['2001 units', 'x'.repeat(2001), 0, 5, false],
    ['at the limit', '1234567890', 5, 5, false],
    ['0 of 0 before the first usage answer', '1234567890', 0, 0, false],
  ])('%s: %s', (_, text, used, limit, enabled) => {
    expect(canSimplify(text, used, limit)).toBe(enabled);
  });
});
