import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { BillingStatus } from '../api/service';
import { createAppStore, type TokenStore } from './appStore';

const KEY = 'lucidra-store';

function fakeTokenStore(stored: string | null = null) {
  const tokenStore = {
    token: stored,
    get: vi.fn(async () => tokenStore.token),
    set: vi.fn(async (token: string) => {
      tokenStore.token = token;
    }),
    remove: vi.fn(async () => {
      tokenStore.token = null;
    }),
  };
  return tokenStore satisfies TokenStore;
}

const entry = () => localStorage.getItem(KEY);
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

function withWrites() {
  const writes: string[] = [];
  const storage = () =>
    ({
      getItem: (key: string) => localStorage.getItem(key),
      setItem: (key: string, value: string) => {
        writes.push(value);
        localStorage.setItem(key, value);
      },
      removeItem: (key: string) => localStorage.removeItem(key),
    }) as Storage;
  return { writes, storage };
}

beforeEach(() => localStorage.clear());

describe('loading the persisted entry', () => {
  const defaults = { isSignedIn: false, persona: 'plain-english', usageCount: 0, usageLimit: 0, hasSeenWelcome: false };
  const stored = { isSignedIn: true, persona: 'teen', usageCount: 3, usageLimit: 30, hasSeenWelcome: true };

  it.each([
    ['no entry', null, defaults],
    ['text that is not JSON', '{"state":', defaults],
    ['JSON that is not an envelope', '42', defaults],
    ['another version', JSON.stringify({ state: stored, version: 1 }), defaults],
    ['version 0', JSON.stringify({ state: stored, version: 0 }), stored],
    ['no version at all', JSON.stringify({ state: stored }), stored],
    ['a partial state over the defaults', JSON.stringify({ state: { persona: 'kids' }, version: 0 }), { ...defaults, persona: 'kids' }],
  ])('%s', (_, text, expected) => {
    if (text !== null) localStorage.setItem(KEY, text);
    const { writes, storage } = withWrites();
    const store = createAppStore({ tokenStore: fakeTokenStore(), storage });
    expect(store.getState()).toMatchObject({ ...expected, token: null, inputText: '' });
    expect(writes).toEqual([]);
  });

  it('takes members it does not persist itself, but never over an action', () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { inputText: 'kept', clearToken: 1 }, version: 0 }));
    const store = createAppStore({ tokenStore: fakeTokenStore() });
    expect(store.getState().inputText).toBe('kept');
    expect(typeof store.getState().clearToken).toBe('function');
  });

  it('replaces a corrupt entry with a valid envelope at the first change', () => {
    localStorage.setItem(KEY, 'not json');
    const store = createAppStore({ tokenStore: fakeTokenStore() });
    store.getState().markWelcomeSeen();
    expect(entry()).toBe(
      '{"state":{"isSignedIn":false,"persona":"plain-english","usageCount":0,"usageLimit":0,"hasSeenWelcome":true},"version":0}',
    );
  });

  it('works in memory when web storage refuses access', () => {
    const storage = () => {
      throw new DOMException('denied', 'SecurityError');
    };
    const store = createAppStore({ tokenStore: fakeTokenStore(), storage });
    store.getState().setPersona('kids');
    expect(store.getState().persona).toBe('kids');
  });
});

describe('writing the entry', () => {
  it('writes the whole envelope on every change, also one of the text alone', () => {
    const { writes, storage } = withWrites();
    const store = createAppStore({ tokenStore: fakeTokenStore(), storage });
    store.getState().setInputText('hello');
    expect(writes).toHaveLength(1);
    expect(writes[0]).not.toContain('hello');
    expect(JSON.parse(writes[0])).toEqual({
      state: { isSignedIn: false, persona: 'plain-english', usageCount: 0, usageLimit: 0, hasSeenWelcome: false },
      version: 0,
    });
  });

  it('keeps the token in the token store only', async () => {
    const tokenStore = fakeTokenStore();
    const store = createAppStore({ tokenStore });
    store.getState().setToken('desk-123');
    expect(store.getState()).toMatchObject({ token: 'desk-123', isSignedIn: true });
    expect(tokenStore.set).toHaveBeenCalledWith('desk-123');
    expect(entry()).not.toContain('desk-123');
  });

  it('counts an empty or missing token as signed in, but keeps no token', () => {
    for (const token of ['', undefined]) {
      const tokenStore = fakeTokenStore();
      const store = createAppStore({ tokenStore });
      store.getState().setToken(token);
      expect(store.getState()).toMatchObject({ isSignedIn: true, token: null });
      expect(tokenStore.set).not.toHaveBeenCalled();
    }
  });

  it('signs out without touching persona and welcome', () => {
    const tokenStore = fakeTokenStore();
    const store = createAppStore({ tokenStore });
    const s = store.getState();
    s.setToken('t');
    s.setPersona('kids');
    s.markWelcomeSeen();
    s.setInputText('text');
    s.setUsageFromServer(4, 10);
    s.incrementUsage();
    expect(store.getState().usageCount).toBe(5);
    store.getState().clearToken();
    expect(store.getState()).toMatchObject({
      token: null,
      isSignedIn: false,
      inputText: '',
      usageCount: 0,
      usageLimit: 0,
      persona: 'kids',
      hasSeenWelcome: true,
    });
    expect(tokenStore.remove).toHaveBeenCalled();
  });
});

describe('the token in protected storage', () => {
  it('is read back after creation without a write', async () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { isSignedIn: true }, version: 0 }));
    const { writes, storage } = withWrites();
    const store = createAppStore({ tokenStore: fakeTokenStore('desk-1'), storage });
    expect(store.getState().token).toBeNull();
    await flush();
    expect(store.getState().token).toBe('desk-1');
    expect(writes).toEqual([]);
  });

  it('does not overwrite a sign-in that happened while the token store was answering', async () => {
    const store = createAppStore({ tokenStore: fakeTokenStore('old') });
    store.getState().setToken('new');
    await flush();
    expect(store.getState().token).toBe('new');
  });

  it.each([
    ['accepts it', false],
    ['refuses it', true],
  ])('takes a token found in the plain entry out of the entry when the token store %s', async (_, refuses) => {
    localStorage.setItem(KEY, JSON.stringify({ state: { isSignedIn: true, token: 'legacy-tok' }, version: 0 }));
    const tokenStore = fakeTokenStore();
    if (refuses) tokenStore.set.mockRejectedValueOnce('no secret service');
    const store = createAppStore({ tokenStore });
    expect(store.getState().token).toBe('legacy-tok');
    await flush();
    expect(tokenStore.set).toHaveBeenCalledWith('legacy-tok');
    expect(entry()).not.toContain('legacy-tok');
    expect(JSON.parse(entry()!).state.isSignedIn).toBe(true);
    expect(store.getState().token).toBe('legacy-tok');
  });
});

describe('two windows', () => {
  it('a window takes up what the other wrote, so its next write keeps it', async () => {
    const events = new EventTarget();
    const panel = createAppStore({ tokenStore: fakeTokenStore(), events: events as unknown as Window });
    const settings = createAppStore({ tokenStore: fakeTokenStore() });

    settings.getState().setPersona('kids');
    events.dispatchEvent(Object.assign(new Event('storage'), { key: KEY }));
    await flush();
    expect(panel.getState().persona).toBe('kids');

    panel.getState().setInputText('typing');
    expect(JSON.parse(entry()!).state.persona).toBe('kids');
  });

  it('writes close together of different fields keep both, before either window hears of the other', async () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { isSignedIn: true, usageCount: 1, usageLimit: 5, hasSeenWelcome: true }, version: 0 }));
    // Neither window hears the other's storage events yet.
    const panel = createAppStore({ tokenStore: fakeTokenStore(), events: new EventTarget() as unknown as Window });
    const settings = createAppStore({ tokenStore: fakeTokenStore(), events: new EventTarget() as unknown as Window });

    settings.getState().setPersona('students');
    panel.getState().setUsageFromServer(2, 5);
    expect(JSON.parse(entry()!).state).toEqual({ isSignedIn: true, persona: 'students', usageCount: 2, usageLimit: 5, hasSeenWelcome: true });

    // The reverse order, and a write that changes nothing persisted (typing) undoes nothing.
    panel.getState().setUsageFromServer(3, 5);
    settings.getState().setPersona('teachers');
    panel.getState().setInputText('typed');
    expect(JSON.parse(entry()!).state).toMatchObject({ persona: 'teachers', usageCount: 3 });
  });

  it('a window keeps undoing nothing after it took up the other window\'s change', async () => {
    const panelEvents = new EventTarget();
    const panel = createAppStore({ tokenStore: fakeTokenStore(), events: panelEvents as unknown as Window });
    const settings = createAppStore({ tokenStore: fakeTokenStore(), events: new EventTarget() as unknown as Window });
    settings.getState().setPersona('students');
    panelEvents.dispatchEvent(Object.assign(new Event('storage'), { key: KEY }));
    await flush();
    panel.getState().markWelcomeSeen();
    settings.getState().setUsageFromServer(4, 5);
    expect(JSON.parse(entry()!).state).toMatchObject({ persona: 'students', hasSeenWelcome: true, usageCount: 4 });
    expect(panel.getState().persona).toBe('students');
  });

  it('a sign-out in the other window forgets the token here', async () => {
    const events = new EventTarget();
    const panel = createAppStore({ tokenStore: fakeTokenStore(), events: events as unknown as Window });
    panel.getState().setToken('t');
    const settings = createAppStore({ tokenStore: fakeTokenStore() });
    settings.getState().clearToken();
    events.dispatchEvent(Object.assign(new Event('storage'), { key: KEY }));
    await flush();
    expect(panel.getState()).toMatchObject({ token: null, isSignedIn: false });
  });
});

describe('refreshUsage', () => {
  it.each([
    ['the panel', 5, { usage: { month: 3 } }, [3, 5]],
    ['the billing screen', 30, { usageThisMonth: 3 }, [3, 30]],
    ['either, when the answer has a limit', 30, { usage: { month: 3, limit: 100 } }, [3, 100]],
  ])('takes the fallback limit of %s', async (_, fallback, status, figures) => {
    const app = createAppStore({ tokenStore: fakeTokenStore() });
    app.getState().setToken('desk');
    const load = vi.fn(async () => status as BillingStatus);
    expect(await app.getState().refreshUsage(load, fallback)).toBe(status);
    expect(load).toHaveBeenCalledWith('desk');
    expect([app.getState().usageCount, app.getState().usageLimit]).toEqual(figures);
  });

  it('asks nothing without a token, and keeps the figures when the request fails', async () => {
    const app = createAppStore({ tokenStore: fakeTokenStore() });
    const load = vi.fn(async () => ({}) as BillingStatus);
    expect(await app.getState().refreshUsage(load, 5)).toBeNull();
    expect(load).not.toHaveBeenCalled();
    app.getState().setToken('desk');
    app.getState().setUsageFromServer(2, 5);
    await expect(app.getState().refreshUsage(() => Promise.reject(new Error('offline')), 30)).rejects.toThrow('offline');
    expect([app.getState().usageCount, app.getState().usageLimit]).toEqual([2, 5]);
  });
});
