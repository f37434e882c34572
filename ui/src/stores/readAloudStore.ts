import { createStore } from 'zustand/vanilla';
import { readStoredState, writeStoredState } from './envelopeStorage';

// How Listen reads, under a web-storage entry of its own ({"state": {"rate", "voice"}, "version": 0}).
// Both windows follow a choice made in either.

export const READ_ALOUD_KEY = 'lucidra-read-aloud';
export const RATES = [0.5, 0.75, 1, 1.25, 1.5, 1.75, 2] as const;
const VERSION = 0;

export interface ReadAloudState {
  rate: number;
  /** The chosen voice's identifier; null is the engine's own default voice. */
  voice: string | null;
  setRate(rate: number): void;
  setVoice(voice: string | null): void;
}

export interface ReadAloudStoreOptions {
  storage?: () => Storage | undefined;
  events?: Pick<Window, 'addEventListener'>;
}

export type ReadAloudStore = ReturnType<typeof createReadAloudStore>;

export function createReadAloudStore({ storage = () => window.localStorage, events = window }: ReadAloudStoreOptions = {}) {
  // 1× and the default voice, also for an entry that cannot be read.
  const read = () => {
    const stored = readStoredState(storage, READ_ALOUD_KEY, VERSION);
    const rate = RATES.find((each) => each === stored?.rate) ?? 1;
    const voice = typeof stored?.voice === 'string' ? stored.voice : null;
    return { rate, voice };
  };
  const store = createStore<ReadAloudState>()((set, get) => ({
    ...read(),
    setRate: (rate) => {
      writeStoredState(storage, READ_ALOUD_KEY, { rate, voice: get().voice }, VERSION);
      set({ rate });
    },
    setVoice: (voice) => {
      writeStoredState(storage, READ_ALOUD_KEY, { rate: get().rate, voice }, VERSION);
      set({ voice });
    },
  }));
  events.addEventListener('storage', (event) => {
    const { key } = event as StorageEvent;
    if (key === READ_ALOUD_KEY || key === null) store.setState(read());
  });
  return store;
}
