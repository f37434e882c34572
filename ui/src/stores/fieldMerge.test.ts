import { describe, expect, it } from 'vitest';
import { mergeOwnChanges } from './fieldMerge';

const base = { isSignedIn: true, persona: 'plain-english', usageCount: 1, usageLimit: 5, hasSeenWelcome: true };

describe('merging a write over the stored entry', () => {
  it.each([
    ['the other window chose a persona; this one refreshed usage', { ...base, persona: 'students' }, { ...base, usageCount: 2 }, { ...base, persona: 'students', usageCount: 2 }],
    ['the other window signed out; this one chose a persona', { ...base, isSignedIn: false, usageCount: 0, usageLimit: 0 }, { ...base, persona: 'teachers' }, { ...base, isSignedIn: false, usageCount: 0, usageLimit: 0, persona: 'teachers' }],
    ['both changed the same field: the later write wins', { ...base, persona: 'students' }, { ...base, persona: 'teachers' }, { ...base, persona: 'teachers' }],
    ['nothing changed here: the entry stays as stored', { ...base, persona: 'students' }, base, { ...base, persona: 'students' }],
    ['no entry: everything of this window', null, { ...base, usageCount: 3 }, { ...base, usageCount: 3 }],
  ])('%s', (_, stored, after, expected) => {
    expect(mergeOwnChanges(stored, base, after)).toEqual(expected);
  });

  it('without a state of its own yet, a window writes all its fields, in its order', () => {
    const merged = mergeOwnChanges({ persona: 'students', extra: 1 }, null, base);
    expect(merged).toEqual(base);
    expect(Object.keys(merged)).toEqual(Object.keys(base));
  });
});
