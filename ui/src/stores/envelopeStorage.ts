import type { PersistStorage, StorageValue } from 'zustand/middleware';

// The web-storage entry holds {"state": {...}, "version": 0}. Reading is forgiving: text that is
// not JSON, a value that is not an envelope, or an envelope of another version all count as no
// entry, so the defaults stand and nothing is written until the next change. Storage that
// refuses access (disabled, full) leaves the store working in memory.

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

export function envelopeStorage<S>(version: number, storage: () => Storage | undefined): PersistStorage<S> {
  const area = () => {
    try {
      return storage();
    } catch {
      return undefined;
    }
  };
  return {
    getItem(name) {
      let text: string | null = null;
      try {
        text = area()?.getItem(name) ?? null;
      } catch {
        return null;
      }
      const state = readEnvelope(text, version);
      return state && ({ state, version } as StorageValue<S>);
    },
    setItem(name, value) {
      try {
        area()?.setItem(name, JSON.stringify({ state: value.state, version: value.version }));
      } catch {
        // In memory only; the user is not told.
      }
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
