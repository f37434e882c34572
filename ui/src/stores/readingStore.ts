import { createStore } from 'zustand/vanilla';
import { readStoredState, writeStoredState } from './envelopeStorage';

// How the reader wants the texts: size, spacing, font and the marks on hard sentences, under a
// web-storage entry of its own ({"state": {...}, "version": 0}). Both windows follow a choice
// made in either: the other one on the storage event, or when it next opens.

export const READING_KEY = 'lucidra-reading';
export const TEXT_SIZES = [100, 125, 150, 175, 200] as const;
export const SPACINGS = ['normal', 'wide'] as const;
export const FONTS = ['system', 'atkinson', 'opendyslexic'] as const;
export type TextSize = (typeof TEXT_SIZES)[number];
export type Spacing = (typeof SPACINGS)[number];
export type ReadingFont = (typeof FONTS)[number];
const VERSION = 0;

export interface ReadingChoices {
  textSize: TextSize;
  spacing: Spacing;
  font: ReadingFont;
  markHard: boolean;
}

export interface ReadingState extends ReadingChoices {
  choose(choice: Partial<ReadingChoices>): void;
}

export const DEFAULT_READING: ReadingChoices = { textSize: 100, spacing: 'normal', font: 'system', markHard: true };

export interface ReadingStoreOptions {
  storage?: () => Storage | undefined;
  events?: Pick<Window, 'addEventListener'>;
}

export type ReadingStore = ReturnType<typeof createReadingStore>;

const oneOf = <T>(values: readonly T[], value: unknown, fallback: T): T => values.find((known) => known === value) ?? fallback;

/** The stored choices, each unknown or missing one at its default. */
function readChoices(storage: () => Storage | undefined): ReadingChoices {
  const stored = readStoredState(storage, READING_KEY, VERSION) ?? {};
  return {
    textSize: oneOf(TEXT_SIZES, stored.textSize, DEFAULT_READING.textSize),
    spacing: oneOf(SPACINGS, stored.spacing, DEFAULT_READING.spacing),
    font: oneOf(FONTS, stored.font, DEFAULT_READING.font),
    markHard: typeof stored.markHard === 'boolean' ? stored.markHard : DEFAULT_READING.markHard,
  };
}

export function createReadingStore({ storage = () => window.localStorage, events = window }: ReadingStoreOptions = {}) {
  const store = createStore<ReadingState>()((set) => ({
    ...readChoices(storage),
    // Over the entry as stored, so that a choice the other window made stays.
    choose: (choice) => {
      const next = { ...readChoices(storage), ...choice };
      writeStoredState(storage, READING_KEY, next, VERSION);
      set(next);
    },
  }));
  events.addEventListener('storage', (event) => {
    const { key } = event as StorageEvent;
    if (key === READING_KEY || key === null) store.setState(readChoices(storage));
  });
  return store;
}
