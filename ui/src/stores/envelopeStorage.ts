import type { PersistStorage, StorageValue } from 'zustand/middleware';
import { mergeOwnChanges, type Fields } from './fieldMerge';

// The web-storage entry holds {"state": {...}, "version": 0}. Reading is forgiving: text that is
// not JSON, a value that is not an envelope, or an envelope of another version all count as no
// entry, so the defaults stand and nothing is written until the next change. Storage that
// refuses access (disabled, full) leaves the store working in memory.
//
// Writes merge field by field over the entry as it is at that moment (see fieldMerge.ts): the
// storage remembers this window's own state as of its last write or load.

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The stored state of an entry's text, or null when the defaults must stand. */
export function readEnvelope(text: string | null, version: number): Record<string, unknown> | null {
  if (text === null) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isRecord(parsed)) return null;
  if (typeof parsed.version === 'number' && parsed.version !== version) return null;
  return isRecord(parsed.state) ? parsed.state : {};
}

/** The stored state under a key, or null when the defaults must stand or the storage refuses. */
export function readStoredState(storage: () => Storage | undefined, key: string, version: number): Record<string, unknown> | null {
  try {
    return readEnvelope(storage()?.getItem(key) ?? null, version);
  } catch {
    return null;
  }
}

/** Stores a state under a key; storage that refuses leaves it in memory only, untold. */
export function writeStoredState(storage: () => Storage | undefined, key: string, state: unknown, version: number): void {
  try {
    storage()?.setItem(key, JSON.stringify({ state, version }));
  } catch {
    // In memory only; the user is not told.
  }
}

export interface EnvelopeStorage<S> extends PersistStorage<S> {
  /** This window's persisted fields as they now are in memory, after a load. */
  remember(state: S): void;
}

export function envelopeStorage<S>(version: number, storage: () => Storage | undefined): EnvelopeStorage<S> {
  let own: Fields | null = null;
  const area = () => {
    try {
      return storage();
    } catch {
      return undefined;
    }
  };
  return {
    getItem(name) {
      const state = readStoredState(storage, name, version);
      return state && ({ state, version } as StorageValue<S>);
    },
    setItem(name, value) {
      const after = value.state as Fields;
      try {
        const place = area();
        if (!place) return;
        const state = mergeOwnChanges(readEnvelope(place.getItem(name), version), own, after);
        place.setItem(name, JSON.stringify({ state, version: value.version }));
      } catch {
        // In memory only; the user is not told.
      } finally {
        own = after;
      }
    },
    remember(state) {
      own = state as Fields;
    },
    removeItem(name) {
      try {
        area()?.removeItem(name);
      } catch {
        // Nothing stored to remove.
      }
    },
  };
}
