import { describe, expect, it } from 'vitest';
import { createReadAloudStore, READ_ALOUD_KEY } from './readAloudStore';

function memoryStorage(entries: Record<string, string> = {}): Storage {
  const map = new Map(Object.entries(entries));
  return {
    get length() {
      return map.size;
    },
    clear: () => map.clear(),
    getItem: (key) => map.get(key) ?? null,
    key: (index) => [...map.keys()][index] ?? null,
    removeItem: (key) => void map.delete(key),
    setItem: (key, value) => void map.set(key, value),
  };
}

const entry = (state: unknown) => JSON.stringify({ state, version: 0 });
const noEvents = { addEventListener: () => undefined };

describe('the read-aloud settings', () => {
  it.each([
    ['no entry', undefined, { rate: 1, voice: null }],
    ['a stored speed and voice', entry({ rate: 1.5, voice: 'urn:voice-b' }), { rate: 1.5, voice: 'urn:voice-b' }],
    ['a speed off the steps', entry({ rate: 1.3, voice: null }), { rate: 1, voice: null }],
    ['a speed beyond 2×', entry({ rate: 4 }), { rate: 1, voice: null }],
    ['a voice that is no text', entry({ rate: 0.5, voice: 7 }), { rate: 0.5, voice: null }],
    ['text that is not JSON', '{', { rate: 1, voice: null }],
    ['another version', JSON.stringify({ state: { rate: 2 }, version: 3 }), { rate: 1, voice: null }],
  ])('%s', (_, stored, expected) => {
    const storage = memoryStorage(stored === undefined ? {} : { [READ_ALOUD_KEY]: stored });
    expect(createReadAloudStore({ storage: () => storage, events: noEvents }).getState()).toMatchObject(expected);
  });

  it('keeps each choice under its own key and leaves the other entries alone', () => {
    const storage = memoryStorage({ 'lucidra-store': entry({ persona: 'students' }) });
    const store = createReadAloudStore({ storage: () => storage, events: noEvents });
    store.getState().setRate(0.75);
    store.getState().setVoice('urn:voice-a');
    expect(JSON.parse(storage.getItem(READ_ALOUD_KEY)!)).toEqual({ state: { rate: 0.75, voice: 'urn:voice-a' }, version: 0 });
    expect(storage.getItem('lucidra-store')).toBe(entry({ persona: 'students' }));
    expect(createReadAloudStore({ storage: () => storage, events: noEvents }).getState()).toMatchObject({ rate: 0.75, voice: 'urn:voice-a' });
  });

  it('follows a choice made in the other window', () => {
    const storage = memoryStorage();
    let onStorage: (event: Event) => void = () => undefined;
    const store = createReadAloudStore({ storage: () => storage, events: { addEventListener: (_: string, listener: EventListener) => (onStorage = listener) } as never });
    storage.setItem(READ_ALOUD_KEY, entry({ rate: 2, voice: null }));
    onStorage(Object.assign(new Event('storage'), { key: READ_ALOUD_KEY }));
    expect(store.getState().rate).toBe(2);
  });
});
