import { beforeEach, describe, expect, it } from 'vitest';
import { createReadingStore, DEFAULT_READING, READING_KEY } from './readingStore';

const quiet = { addEventListener: () => undefined };
const stored = () => JSON.parse(localStorage.getItem(READING_KEY) ?? 'null');

beforeEach(() => localStorage.clear());

describe('reading store', () => {
  it('starts at the defaults and stores each choice with the others', () => {
    const reading = createReadingStore({ events: quiet });
    expect(reading.getState()).toMatchObject(DEFAULT_READING);
    reading.getState().choose({ textSize: 200 });
    reading.getState().choose({ font: 'opendyslexic', markHard: false });
    expect(stored()).toEqual({ state: { textSize: 200, spacing: 'normal', font: 'opendyslexic', markHard: false }, version: 0 });
    expect(createReadingStore({ events: quiet }).getState()).toMatchObject({ textSize: 200, font: 'opendyslexic', markHard: false });
  });

  it.each([
    ['not JSON', '{'],
    ['another version', JSON.stringify({ state: { textSize: 150 }, version: 3 })],
    ['unknown values', JSON.stringify({ state: { textSize: 300, spacing: 'huge', font: 'Comic', markHard: 'yes' }, version: 0 })],
    ['a size as text', JSON.stringify({ state: { textSize: '150' }, version: 0 })],
  ])('reads %s as the defaults', (_, entry) => {
    localStorage.setItem(READING_KEY, entry);
    expect(createReadingStore({ events: quiet }).getState()).toMatchObject(DEFAULT_READING);
  });

  it('keeps a choice the other window made, and follows it on the storage event', () => {
    let onStorage: (event: Event) => void = () => undefined;
    const here = createReadingStore({ events: { addEventListener: (_: string, listener: (event: Event) => void) => (onStorage = listener) } as never });
    const there = createReadingStore({ events: quiet });
    there.getState().choose({ spacing: 'wide' });
    here.getState().choose({ textSize: 150 });
    expect(stored().state).toMatchObject({ spacing: 'wide', textSize: 150 });
    there.getState().choose({ font: 'atkinson' });
    onStorage(new StorageEvent('storage', { key: READING_KEY }));
    expect(here.getState()).toMatchObject({ spacing: 'wide', textSize: 150, font: 'atkinson' });
  });
});
