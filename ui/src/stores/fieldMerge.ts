// Two windows write the one stored entry, each from its own copy of the state. A write takes
// over only the fields that this window changed since it last wrote or loaded; every other field
// keeps what the entry holds now, so one window's change is never undone by another window's
// write of a different field.

export type Fields = Record<string, unknown>;

/**
 * The fields to store: `after`'s fields in `after`'s order, each from `after` where this window
 * changed it since `before` (all of them when there is no `before`), else from `stored` where it
 * holds the field.
 */
export function mergeOwnChanges(stored: Fields | null, before: Fields | null, after: Fields): Fields {
  const merged: Fields = {};
  for (const [key, value] of Object.entries(after)) {
    const changedHere = before === null || !(key in before) || !Object.is(before[key], value);
    merged[key] = changedHere || stored === null || !(key in stored) ? value : stored[key];
  }
  return merged;
}
