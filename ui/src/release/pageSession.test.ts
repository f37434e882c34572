import { describe, expect, it } from 'vitest';
import { createAppStore } from '../stores/appStore';
import { followPage, readSnapshot, SESSION_KEY, startPageSession, type PageSnapshot } from './pageSession';

const KEPT: PageSnapshot = {
  hash: '#/history',
  inputText: 'The committee will convene.',
  result: { original: 'The committee will convene.', rewrite: 'The group will meet.' },
  scrollTop: 120,
};

// A page's address, history and session storage, as the session sees them.
function page(address: string, stored: string | null) {
  const url = new URL(address, 'lucidra-ui://localhost');
  const items = new Map<string, string>(stored === null ? [] : [[SESSION_KEY, stored]]);
  const storage = { getItem: (key: string) => items.get(key) ?? null, setItem: (key: string, value: string) => items.set(key, value) } as unknown as Storage;
  const replaced: string[] = [];
  const session = startPageSession({
    storage: () => storage,
    location: url,
    history: { state: null, replaceState: (_state: unknown, _title: string, to?: string | URL | null) => replaced.push(String(to)) },
  });
  return { session, replaced, stored: () => readSnapshot(items.get(SESSION_KEY) ?? null) };
}

describe('page session', () => {
  it('a load the host marked as coming back takes up the kept state and puts the route back', () => {
    const { session, replaced, stored } = page('/index.html?restored', JSON.stringify(KEPT));
    expect(session.restored).toEqual(KEPT);
    expect(replaced).toEqual(['/index.html#/history']);
    // The first panel shows the result and scroll place, a panel built later starts afresh.
    expect(session.takePanel()).toEqual({ result: KEPT.result, scrollTop: 120 });
    expect(session.takePanel()).toBeNull();
    expect(stored()).toEqual(KEPT);
  });

  it.each([
    ['a load without the mark', '/index.html#/billing', JSON.stringify(KEPT)],
    ['nothing kept', '/index.html?restored', null],
    ['damaged', '/index.html?restored', '{"hash":'],
    ['of another form', '/index.html?restored', JSON.stringify({ hash: 3, inputText: [] })],
  ])('%s: a new start, which keeps its own state from the start', (_, address, stored) => {
    const { session, stored: now } = page(address, stored);
    expect(session.restored).toBeNull();
    expect(session.takePanel()).toBeNull();
    expect(now()).toEqual({ hash: new URL(address, 'lucidra-ui://localhost').hash, inputText: '', result: null, scrollTop: 0 });
  });

  it('keeps what was kept of a result only when it is one', () => {
    expect(readSnapshot(JSON.stringify({ ...KEPT, result: { original: 'a' }, scrollTop: 'far' }))).toEqual({ ...KEPT, result: null, scrollTop: 0 });
  });

  it('follows the route and the text box, and gives the text back to the store of the page that came back', () => {
    const { session, stored } = page('/index.html?restored', JSON.stringify(KEPT));
    const app = createAppStore({ tokenStore: { get: async () => null, set: async () => undefined, remove: async () => undefined }, storage: () => undefined, events: new EventTarget() as Window });
    const target = new EventTarget();
    const win = { addEventListener: target.addEventListener.bind(target), location: { hash: '#/history' } } as unknown as Window;
    followPage(session, app, win);
    expect(app.getState().inputText).toBe(KEPT.inputText);

    app.getState().setInputText('New text');
    win.location.hash = '#/account';
    target.dispatchEvent(new Event('hashchange'));
    session.keep({ result: null });
    expect(stored()).toEqual({ hash: '#/account', inputText: 'New text', result: null, scrollTop: 120 });
  });
});
