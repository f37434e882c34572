import { diffWords } from 'diff';

export type ChangeKind = 'kept' | 'added' | 'removed';

export interface WordChange {
  kind: ChangeKind;
  text: string;
}

/** The rewrite as runs of words kept from the original, added by it, and removed from the original. */
export function wordChanges(original: string, rewrite: string): WordChange[] {
  return diffWords(original, rewrite).map((change) => ({
    kind: change.added ? 'added' : change.removed ? 'removed' : 'kept',
    text: change.value,
  }));
}
