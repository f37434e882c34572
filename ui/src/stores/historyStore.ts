import { createStore } from 'zustand/vanilla';
import { readStoredState, writeStoredState } from './envelopeStorage';

// The recent simplifications, kept on this computer only under a web-storage entry of their own
// ({"state": {"keep", "entries"}, "version": 0}), apart from the app store's entry. Both windows
// change it: every change is made to the entry as it is at that moment, never to this window's
// copy, so that one window's entry or deletion is not undone by the other's next write.

export const HISTORY_KEY = 'lucidra-history';
export const HISTORY_LIMIT = 50;
/** How much of the original an entry keeps: enough to recognise it. */
export const ORIGINAL_START = 120;
const VERSION = 0;

export interface HistoryEntry {
  id: string;
  /** Milliseconds since the epoch. */
  time: number;
  persona: string;
  original: string;
  rewrite: string;
}

interface Kept {
  keep: boolean;
  entries: HistoryEntry[];
}

export interface HistoryState extends Kept {
  add(use: Pick<HistoryEntry, 'persona' | 'original' | 'rewrite'>): void;
  remove(id: string): void;
  clear(): void;
  /** Turning the history off deletes what is kept. */
  setKeep(keep: boolean): void;
}

export interface HistoryStoreOptions {
  storage?: () => Storage | undefined;
  events?: Pick<Window, 'addEventListener'>;
  now?: () => number;
}

const isEntry = (value: unknown): value is HistoryEntry => {
  const entry = value as Record<string, unknown>;
  return (
    typeof entry === 'object' &&
    entry !== null &&
    typeof entry.id === 'string' &&
    typeof entry.time === 'number' &&
    ['persona', 'original', 'rewrite'].every((key) => typeof entry[key] === 'string')
  );
};

export type HistoryStore = ReturnType<typeof createHistoryStore>;

export function createHistoryStore({ storage = () => window.localStorage, events = window, now = Date.now }: HistoryStoreOptions = {}) {
  const read = (): Kept | null => {
    const state = readStoredState(storage, HISTORY_KEY, VERSION);
    if (!state) return null;
    return {
      keep: state.keep !== false,
      entries: (Array.isArray(state.entries) ? state.entries.filter(isEntry) : []).slice(0, HISTORY_LIMIT),
    };
  };

  const store = createStore<HistoryState>()((set, get) => {
    // Applies a change to the stored history (or to this window's copy when nothing is stored)
    // and keeps the result here; storage that refuses leaves the change in memory only.
    const change = (apply: (kept: Kept) => Kept) => {
      const { keep, entries } = get();
      const next = apply(read() ?? { keep, entries });
      writeStoredState(storage, HISTORY_KEY, next, VERSION);
      set(next);
    };
    return {
      keep: true,
      entries: [],
      ...read(),
      add: (use) =>
        change((kept) => {
          if (!kept.keep) return kept;
          const id = `${now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
          const entry = { id, time: now(), persona: use.persona, original: use.original.slice(0, ORIGINAL_START), rewrite: use.rewrite };
          return { keep: true, entries: [entry, ...kept.entries].slice(0, HISTORY_LIMIT) };
        }),
      remove: (id) => change((kept) => ({ ...kept, entries: kept.entries.filter((entry) => entry.id !== id) })),
      clear: () => change((kept) => ({ ...kept, entries: [] })),
      setKeep: (keep) => change((kept) => ({ keep, entries: keep ? kept.entries : [] })),
    };
  });

  events.addEventListener('storage', (event) => {
    const { key } = event as StorageEvent;
    // A key of null: the whole storage was cleared.
    if (key !== HISTORY_KEY && key !== null) return;
    store.setState(read() ?? { keep: true, entries: [] });
  });

  return store;
}
