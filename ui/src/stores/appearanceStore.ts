import { createStore } from 'zustand/vanilla';
import { readStoredState, writeStoredState } from './envelopeStorage';

// The chosen look, under a web-storage entry of its own ({"state": {"appearance"}, "version": 0}).
// Both windows follow a choice made in either.

export const APPEARANCE_KEY = 'lucidra-appearance';
export const APPEARANCES = ['dark', 'light', 'system'] as const;
export type Appearance = (typeof APPEARANCES)[number];
const VERSION = 0;

export interface AppearanceState {
  appearance: Appearance;
  setAppearance(appearance: Appearance): void;
}

export interface AppearanceStoreOptions {
  storage?: () => Storage | undefined;
  events?: Pick<Window, 'addEventListener'>;
}

export type AppearanceStore = ReturnType<typeof createAppearanceStore>;

export function createAppearanceStore({ storage = () => window.localStorage, events = window }: AppearanceStoreOptions = {}) {
  // The dark look is the default, also for an entry that cannot be read.
  const read = (): Appearance => {
    const chosen = readStoredState(storage, APPEARANCE_KEY, VERSION)?.appearance;
    return APPEARANCES.find((appearance) => appearance === chosen) ?? 'dark';
  };
  const store = createStore<AppearanceState>()((set) => ({
    appearance: read(),
    setAppearance: (appearance) => {
      writeStoredState(storage, APPEARANCE_KEY, { appearance }, VERSION);
      set({ appearance });
    },
  }));
  events.addEventListener('storage', (event) => {
    const { key } = event as StorageEvent;
    if (key === APPEARANCE_KEY || key === null) store.setState({ appearance: read() });
  });
  return store;
}

/** The theme an appearance shows: "system" follows the system's light or dark preference. */
export const themeOf = (appearance: Appearance, systemPrefersLight: boolean): 'dark' | 'light' =>
  appearance === 'light' || (appearance === 'system' && systemPrefersLight) ? 'light' : 'dark';
