import { readStoredState, writeStoredState } from '../stores/envelopeStorage';

// "Use the selected text", under a web-storage entry of its own ({"state": {"useSelection"},
// "version": 0}). It is read from storage at each shortcut press, so a change made in the
// settings window holds in the panel's page at once.

export const SELECTION_FILL_KEY = 'lucidra-selection-fill';
const VERSION = 0;

type StorageSource = () => Storage | undefined;
const local: StorageSource = () => window.localStorage;

/** On unless the user turned it off; an entry that cannot be read leaves it on. */
export function readUseSelection(storage: StorageSource = local): boolean {
  return readStoredState(storage, SELECTION_FILL_KEY, VERSION)?.useSelection !== false;
}

export function writeUseSelection(useSelection: boolean, storage: StorageSource = local): void {
  writeStoredState(storage, SELECTION_FILL_KEY, { useSelection }, VERSION);
}
