import { beforeEach, describe, expect, it } from 'vitest';
import { createHistoryStore, HISTORY_KEY, HISTORY_LIMIT, ORIGINAL_START } from './historyStore';

const quiet = { addEventListener: () => undefined };
const use = (n: number) => ({ persona: 'plain-english', original: `Original ${n} `.repeat(20), rewrite: `Rewrite ${n}` });
const stored = () => JSON.parse(localStorage.getItem(HISTORY_KEY) ?? 'null');

beforeEach(() => localStorage.clear());

describe('history store', () => {
  it('keeps the newest 50, each with the start of its original', () => {
    const history = createHistoryStore({ events: quiet, now: () => 1_700_000_000_000 });
    for (let n = 1; n <= HISTORY_LIMIT + 2; n++) history.getState().add(use(n));
    const { entries } = history.getState();
    expect(entries).toHaveLength(HISTORY_LIMIT);
    expect(entries[0]).toMatchObject({ rewrite: `Rewrite ${HISTORY_LIMIT + 2}`, time: 1_700_000_000_000, persona: 'plain-english' });
    expect(entries[0].original).toBe(use(HISTORY_LIMIT + 2).original.slice(0, ORIGINAL_START));
    expect(entries.at(-1)?.rewrite).toBe('Rewrite 3');
    expect(stored()).toEqual({ state: { keep: true, entries }, version: 0 });
  });

  it('changes the entry as stored, so that a window that missed a change does not undo it', () => {
    const one = createHistoryStore({ events: quiet });
    const two = createHistoryStore({ events: quiet });
    one.getState().add(use(1));
    two.getState().add(use(2));
    expect(stored().state.entries.map((entry: { rewrite: string }) => entry.rewrite)).toEqual(['Rewrite 2', 'Rewrite 1']);
    one.getState().remove(stored().state.entries[1].id);
    expect(two.getState().entries).toHaveLength(2);
    two.getState().add(use(3));
    expect(two.getState().entries.map((entry) => entry.rewrite)).toEqual(['Rewrite 3', 'Rewrite 2']);
  });

  it('turned off, deletes what is kept and keeps nothing new until turned on', () => {
    const history = createHistoryStore({ events: quiet });
    history.getState().add(use(1));
    history.getState().setKeep(false);
    history.getState().add(use(2));
    expect(stored().state).toEqual({ keep: false, entries: [] });
    history.getState().setKeep(true);
    history.getState().add(use(3));
    expect(history.getState().entries.map((entry) => entry.rewrite)).toEqual(['Rewrite 3']);
  });

  it.each([
    ['not JSON', '{'],
    ['another version', '{"state":{"keep":false,"entries":[]},"version":3}'],
    ['broken entries', '{"state":{"entries":[{"id":1},null,"x"]},"version":0}'],
  ])('reads an entry that is %s as an empty history that is on', (_, text) => {
    localStorage.setItem(HISTORY_KEY, text);
    expect(createHistoryStore({ events: quiet }).getState()).toMatchObject({ keep: true, entries: [] });
  });

  it('works in memory when the storage refuses', () => {
    const history = createHistoryStore({
      events: quiet,
      storage: () => {
        throw new Error('denied');
      },
    });
    history.getState().add(use(1));
    expect(history.getState().entries).toHaveLength(1);
  });
});
