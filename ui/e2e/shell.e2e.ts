import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, UI_ORIGIN, type Chromium, type UiPage } from './browser';
import { account, resetService } from './service';

let chromium: Chromium;
let ui: UiPage | undefined;

beforeAll(async () => {
  chromium = await launchChromium();
});
afterAll(() => chromium.close());
afterEach(() => {
  expect(ui?.pageErrors).toEqual([]);
  ui = undefined;
});

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });

describe('the page', () => {
  it('loads under its policy and starts with the welcome screen', async () => {
    await resetService();
    ui = await chromium.open();
    const { page } = ui;
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Welcome to Lucidra');
    expect(await page.title()).toBe('Lucidra');
    expect(await page.locator('html').getAttribute('lang')).toBe('en');
    // The policy is in force: a script the page did not ship is refused.
    const ran = await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.__injected = true';
      document.head.append(script);
      return (window as unknown as { __injected?: boolean }).__injected === true;
    });
    expect(ran).toBe(false);
    expect(ui.consoleLines.filter((line) => !line.includes('Content Security Policy'))).toEqual([]);
  });

  it('starts the three tasks: configuration, update check, link listener', async () => {
    ui = await chromium.open();
    await expect.poll(() => ui!.calls('event.listen')).toEqual([{ cmd: 'event.listen', args: { event: 'deep-link-auth' } }]);
    expect(await ui.calls('updater.check')).toHaveLength(1);
  });

  it('says "Lucidra is Running" once a welcome button was pressed before', async () => {
    ui = await chromium.open({ storage: JSON.stringify({ state: { hasSeenWelcome: true }, version: 0 }) });
    await expect.poll(() => ui!.page.getByRole('heading', { level: 1 }).textContent()).toBe('Lucidra is Running');
  });

  it('"Keep in System Tray" dismisses the welcome screen, then hides the window', async () => {
    ui = await chromium.open();
    await ui.page.getByRole('button', { name: 'Keep in System Tray' }).click();
    await expect.poll(() => ui!.calls('window.hide')).toHaveLength(1);
    expect(await ui.page.getByRole('button', { name: 'Sign In with Browser' }).count()).toBe(1);
    const stored = await ui.page.evaluate(() => localStorage.getItem('lucidra-store'));
    expect(JSON.parse(stored!).state.hasSeenWelcome).toBe(true);
  });

  it('works with a corrupt storage entry and replaces it at the first change', async () => {
    ui = await chromium.open({ storage: '{not json' });
    await ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(() => ui!.page.evaluate(() => localStorage.getItem('lucidra-store'))).toBe(
      '{"state":{"isSignedIn":false,"persona":"plain-english","usageCount":0,"usageLimit":0,"hasSeenWelcome":true},"version":0}',
    );
  });
});

describe('routes', () => {
  it.each([
    ['/settings', 'Settings'],
    ['/ACCOUNT/', 'Account'],
    ['/Billing', 'Billing'],
  ])('%s shows its screen behind the gate', async (hash, title) => {
    // A real token: the billing screen loads its figures, and a refused one would sign out.
    ui = await chromium.open({ storage: SIGNED_IN, hash, token: await account('routes@example.com') });
    await ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(() => ui!.page.getByRole('heading', { level: 1 }).textContent()).toBe(title);
  });

  it('an unknown path is an empty dark page', async () => {
    ui = await chromium.open({ storage: SIGNED_IN, hash: '/nowhere' });
    await ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(() => ui!.page.locator('#root').innerHTML()).toBe('');
    const background = await ui.page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    expect(background).toBe('rgb(3, 7, 18)');
  });

  it('follows fragment changes made from outside, and signed out shows the sign-in screen everywhere', async () => {
    ui = await chromium.open({ hash: '/account' });
    await ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(() => ui!.page.getByRole('heading', { level: 1 }).textContent()).toBe('Lucidra Desktop');
    await ui.page.evaluate(() => (location.hash = '/billing'));
    expect(await ui.page.getByRole('heading', { level: 1 }).textContent()).toBe('Lucidra Desktop');
    expect(ui.page.url()).toBe(`${UI_ORIGIN}/#/billing`);
  });
});

describe('the global shortcut', () => {
  const registrations = async () =>
    (await ui!.calls()).filter((call) => /^shortcut\.(un)?register$/.test(call.cmd)).map((call) => call.cmd);

  it('is registered on "/" only, and toggles the window on each press', async () => {
    // No token: the panel then sends no usage request that could sign out.
    ui = await chromium.open({ storage: SIGNED_IN, hash: '/settings' });
    const { page } = ui;
    expect(await registrations()).toEqual([]);
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Settings');
    expect(await registrations()).toEqual([]);

    await page.evaluate(() => (location.hash = '/'));
    await expect.poll(registrations).toEqual(['shortcut.register']);
    const [register] = await ui.calls('shortcut.register');
    expect(register.args.shortcuts).toEqual(['Ctrl+Shift+A']);
    const channel = register.args.channel as string;

    await ui.deliver({ channel, payload: { shortcut: 'Ctrl+Shift+A', state: 'Released' } });
    await ui.deliver({ channel, payload: { shortcut: 'Ctrl+Shift+A', state: 'Pressed' } });
    await expect.poll(() => page.evaluate(() => window.__standIn.visible)).toBe(false);
    await ui.deliver({ channel, payload: { shortcut: 'Ctrl+Shift+A', state: 'Pressed' } });
    await expect.poll(() => ui!.calls('window.set_focus')).toHaveLength(1);
    const windowCalls = (await ui.calls()).filter((call) => call.cmd.startsWith('window.')).map((call) => call.cmd);
    // The first asks, at the page's start, whether the window is shown.
    expect(windowCalls).toEqual(['window.is_visible', 'window.is_visible', 'window.hide', 'window.is_visible', 'window.show', 'window.set_focus']);

    await page.evaluate(() => (location.hash = '/billing'));
    await expect.poll(registrations).toEqual(['shortcut.register', 'shortcut.unregister']);
    expect((await ui.calls('shortcut.unregister'))[0].args).toEqual({ shortcuts: ['Ctrl+Shift+A'] });
  });

  it('a refused registration is a console line, and nothing is unregistered', async () => {
    ui = await chromium.open({ storage: SIGNED_IN, refuse: ['shortcut.register'] });
    await ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect
      .poll(() => ui!.consoleLines)
      .toContain('error: Failed to register global shortcut: Command shortcut.register not allowed by ACL');
    await ui.page.evaluate(() => (location.hash = '/settings'));
    await expect.poll(() => ui!.page.getByRole('heading', { level: 1 }).textContent()).toBe('Settings');
    expect(await registrations()).toEqual(['shortcut.register']);
  });
});
