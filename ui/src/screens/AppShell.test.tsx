import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createServiceClient } from '../api/service';
import { createPersonaCaches } from '../personas/personaCache';
import { followPage, SESSION_KEY, startPageSession } from '../release/pageSession';
import { installBridge } from '../bridge';
import { createAppearanceStore } from '../stores/appearanceStore';
import { createReadingStore } from '../stores/readingStore';
import { createAppStore } from '../stores/appStore';
import { createConfigStore } from '../stores/configStore';
import { createHistoryStore } from '../stores/historyStore';
import { createReadAloudStore } from '../stores/readAloudStore';
import { AppShell } from './AppShell';
import { ServicesContext } from './services';

// A host whose answers the test holds back or gives, to see what the page does meanwhile.
interface Pending {
  cmd: string;
  args: Record<string, unknown>;
  resolve(value: unknown): void;
  reject(error: unknown): void;
}
let pending: Pending[];

// The host settings are always answered at once: the saved shortcut is the default one.
function hostAnswers(given: Record<string, unknown>) {
  const immediate: Record<string, unknown> = { get_config: { shortcut: 'Ctrl+Shift+A', default_persona: 'plain-english' }, ...given };
  pending = [];
  window.webkit = {
    messageHandlers: {
      lucidra: {
        postMessage: ({ cmd, args }) =>
          cmd in immediate
            ? Promise.resolve(immediate[cmd])
            : new Promise((resolve, reject) => pending.push({ cmd, args, resolve, reject })),
      },
    },
  };
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

// A service that hands out `exchanged` as the desktop token and refuses a billing status
// without one, as the real service does.
function start({ exchanged = { token: 'desk-1' } as Record<string, unknown> } = {}) {
  installBridge();
  const app = createAppStore({ tokenStore: { get: async () => null, set: async () => undefined, remove: async () => undefined } });
  const requests: string[] = [];
  const fetch = async (address: string, init: RequestInit = {}) => {
    const path = new URL(address).pathname;
    requests.push(path);
    if (path === '/api/auth/desktop-token') return new Response(JSON.stringify(exchanged), { status: 200 });
    const authorization = new Headers(init.headers).get('Authorization');
    if (path === '/api/billing/status' && !/^Bearer .+/.test(authorization ?? '')) return new Response('{}', { status: 401 });
    return new Response('{"usage":{"month":1,"limit":5}}', { status: 200 });
  };
  const client = createServiceClient({
    origin: 'http://service.test',
    onUnauthorized: () => app.getState().clearToken(),
    fetch: fetch as typeof globalThis.fetch,
  });
  const config = createConfigStore(async () => ({}));
  const session = startPageSession();
  followPage(session, app);
  render(
    <ServicesContext.Provider value={{ app, config, client, personas: createPersonaCaches(client.getPersonas), history: createHistoryStore(), appearance: createAppearanceStore(), reading: createReadingStore(), readAloud: createReadAloudStore(), session }}>
      <AppShell />
    </ServicesContext.Provider>,
  );
  return { app, requests };
}

const goTo = (path: string) =>
  act(() => {
    window.location.hash = path;
    window.dispatchEvent(new HashChangeEvent('hashchange'));
  });

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  window.history.replaceState(null, '', '/index.html');
});
afterEach(async () => {
  cleanup();
  vi.restoreAllMocks();
  // The page's shortcut calls wait in one queue: answer what the test left waiting, so that the
  // next test starts with it empty.
  window.webkit = { messageHandlers: { lucidra: { postMessage: async () => null } } };
  for (const call of pending.splice(0)) call.resolve(null);
  await settle();
});

describe('app shell', () => {
  it('a page that comes back after the host let it go is no new start: its screen as it was, no welcome, no update check', async () => {
    localStorage.setItem('lucidra-store', JSON.stringify({ state: { isSignedIn: true, persona: 'students' }, version: 0 }));
    const kept = { original: 'The committee will convene.', rewrite: 'The group will meet.' };
    sessionStorage.setItem(SESSION_KEY, JSON.stringify({ hash: '#/', inputText: 'The committee will convene.', result: kept, scrollTop: 0 }));
    window.history.replaceState(null, '', '/index.html?restored');
    hostAnswers({ 'event.listen': null, 'shortcut.register': null, 'clipboard.read_text': '' });
    start();
    await settle();
    expect(screen.queryByText('Open Lucidra Now')).toBeNull();
    expect((screen.getByRole('textbox') as HTMLTextAreaElement).value).toBe('The committee will convene.');
    expect(document.querySelector('.result-text')?.textContent).toBe('The group will meet.');
    expect(pending.map((call) => call.cmd)).not.toContain('updater.check');
    expect(window.location.search).toBe('');
  });

  it('a page loaded again without the host\'s mark starts anew, whatever its session kept', async () => {
    sessionStorage.setItem(SESSION_KEY, JSON.stringify({ hash: '#/', inputText: 'kept', result: null, scrollTop: 0 }));
    hostAnswers({ 'event.listen': null });
    start();
    await settle();
    expect(screen.getByText('Open Lucidra Now')).toBeTruthy();
    expect(pending.map((call) => call.cmd)).toContain('updater.check');
  });

  it('a sign-in while the welcome screen is up takes effect behind it', async () => {
    hostAnswers({ 'event.listen': null, 'updater.check': null, 'shortcut.register': null });
    const { app } = start();
    await settle();
    await act(() => window.__lucidra!.receive({ event: 'deep-link-auth', payload: 'lucidra://auth/callback?token=s-1' }));
    await settle();
    expect(app.getState().isSignedIn).toBe(true);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Welcome to Lucidra');
    fireEvent.click(screen.getByText('Open Lucidra Now'));
    await settle();
    expect(screen.getByTestId('usage')).toBeTruthy();
  });

  it('a registration the host confirms after the route was left is taken back', async () => {
    localStorage.setItem('lucidra-store', JSON.stringify({ state: { isSignedIn: true }, version: 0 }));
    hostAnswers({ 'event.listen': null, 'updater.check': null, 'shortcut.unregister': null });
    start();
    fireEvent.click(screen.getByText('Open Lucidra Now'));
    await settle();
    const register = pending.find((call) => call.cmd === 'shortcut.register');
    expect(register?.args).toMatchObject({ shortcuts: ['Ctrl+Shift+A'] });

    await goTo('/settings');
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Settings');
    const unregisters: unknown[] = [];
    const post = window.webkit!.messageHandlers!.lucidra!.postMessage;
    window.webkit!.messageHandlers!.lucidra!.postMessage = (message) => {
      if (message.cmd === 'shortcut.unregister') unregisters.push(message.args);
      return post(message);
    };
    await act(() => register!.resolve(null));
    await settle();
    expect(unregisters).toEqual([{ shortcuts: ['Ctrl+Shift+A'] }]);
  });

  it.each([
    ['a sign-in answer without a token', {}],
    ['a sign-in answer with an empty token', { token: '' }],
  ])('%s keeps the user signed in and sends no usage request', async (_, exchanged) => {
    hostAnswers({ 'event.listen': null, 'updater.check': null, 'shortcut.register': null, 'shortcut.unregister': null });
    const { app, requests } = start({ exchanged });
    fireEvent.click(screen.getByText('Open Lucidra Now'));
    await settle();
    await act(() => window.__lucidra!.receive({ event: 'deep-link-auth', payload: 'lucidra://auth/callback?token=s-1' }));
    await settle();
    expect(requests.filter((path) => path !== '/api/personas')).toEqual(['/api/auth/desktop-token']);
    expect(app.getState().isSignedIn).toBe(true);
    expect(screen.getByTestId('usage')).toBeTruthy();
  });

  it.each([
    ['confirmed', false, ['shortcut.register', 'shortcut.unregister', 'shortcut.register']],
    ['refused', true, ['shortcut.register', 'shortcut.register']],
  ])('leaving "/" before the host answered the registration (%s) and coming back ends registered', async (_, refuseFirst, expected) => {
    localStorage.setItem('lucidra-store', JSON.stringify({ state: { isSignedIn: true }, version: 0 }));
    // What the desktop bound is asked for beside the queue, answered at once here.
    hostAnswers({ 'event.listen': null, 'updater.check': null, 'shortcut.status': { shortcuts: [], problem: null } });
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    start();
    fireEvent.click(screen.getByText('Open Lucidra Now'));
    await settle();
    await goTo('/settings');
    await goTo('/');
    await settle();

    // The host answers one shortcut call at a time and must never have two waiting.
    const seen: Pending[] = [];
    for (;;) {
      const waiting = pending.filter((call) => call.cmd.startsWith('shortcut.'));
      if (waiting.length === 0) break;
      expect(waiting).toHaveLength(1);
      const [call] = waiting;
      pending.splice(pending.indexOf(call), 1);
      const refuse = refuseFirst && seen.length === 0;
      await act(() => (refuse ? call.reject('taken') : call.resolve(null)));
      seen.push(call);
      await settle();
    }
    expect(seen.map((call) => call.cmd)).toEqual(expected);
    if (refuseFirst) expect(errors).toHaveBeenCalledWith('Failed to register global shortcut:', 'taken');

    // The second registration's channel is the live one: a press there toggles the window.
    const channel = seen.at(-1)!.args.channel as string;
    await act(() => window.__lucidra!.receive({ channel, payload: { shortcut: 'Ctrl+Shift+A', state: 'Pressed' } }));
    // The first asks, at the page's start, whether the window is shown; the second is the toggle's.
    expect(pending.map((call) => call.cmd).filter((cmd) => cmd.startsWith('window.'))).toEqual(['window.is_visible', 'window.is_visible']);
  });
});
