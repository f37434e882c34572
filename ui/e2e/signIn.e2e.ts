import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { launchChromium, UI_ORIGIN, type Chromium, type UiPage } from './browser';
import { requestsTo, resetService, serviceLog, SIGN_IN_ADDRESS, signInLink } from './service';

let chromium: Chromium;
let ui: UiPage | undefined;

beforeAll(async () => {
  chromium = await launchChromium();
});
afterAll(() => chromium.close());
beforeEach(() => resetService());
afterEach(() => {
  expect(ui?.pageErrors).toEqual([]);
  ui = undefined;
});

const heading = () => ui!.page.getByRole('heading', { level: 1 }).textContent();
const storedEntry = () => ui!.page.evaluate(() => localStorage.getItem('lucidra-store'));
const exchanges = () => requestsTo('/api/auth/desktop-token');

describe('sign-in through the browser', () => {
  it('first start → welcome → sign-in → a deep link → signed in on "/"', async () => {
    ui = await chromium.open();
    const { page } = ui;
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    expect(await heading()).toBe('Lucidra Desktop');

    await page.getByRole('button', { name: 'Sign In with Browser' }).click();
    await expect.poll(() => ui!.calls('opener.open_url')).toHaveLength(1);
    const [hide] = await ui.calls('window.hide');
    expect(hide).toBeDefined();
    const address = (await ui.calls('opener.open_url'))[0].args.url as string;
    expect(address).toBe(SIGN_IN_ADDRESS);
    expect(address).toMatch(/\?redirect_url=http%3A%2F%2F127\.0\.0\.1%3A\d+%2Fauth%2Fcallback%3Fredirect%3Ddesktop$/);

    // The browser's part: the hosted page and the callback end at a lucidra:// link.
    const link = await signInLink(address);
    const signInToken = new URL(link).searchParams.get('token')!;
    await ui.deliver({ event: 'deep-link-auth', payload: link });

    await expect.poll(() => page.getByTestId('usage').count()).toBe(1);
    expect(page.url()).toMatch(/#\/$/);
    const [exchange] = await exchanges();
    expect(exchange.method).toBe('POST');
    expect(exchange.headers.authorization).toBe(`Bearer ${signInToken}`);

    // The desktop token went to protected storage only, and is the bearer of later requests.
    const desktopToken = await page.evaluate(() => window.__standIn.token);
    expect(desktopToken).toBeTruthy();
    expect(desktopToken).not.toBe(signInToken);
    expect(await storedEntry()).not.toContain(desktopToken!);
    expect(JSON.parse((await storedEntry())!).state.isSignedIn).toBe(true);
    await expect
      .poll(async () => (await requestsTo('/api/billing/status'))[0]?.headers.authorization)
      .toBe(`Bearer ${desktopToken}`);
    await expect.poll(() => ui!.calls('shortcut.register')).toHaveLength(1);

    // No token ever travels in an address of the page's requests.
    const fromPage = (await serviceLog()).filter((entry) => entry.headers.origin === UI_ORIGIN);
    expect(fromPage.map((entry) => entry.path)).toContain('/api/config');
    for (const entry of fromPage) {
      expect(`${entry.path} ${JSON.stringify(entry.query)}`).not.toMatch(new RegExp(`${signInToken}|${desktopToken}`));
    }
    for (const line of ui.consoleLines) {
      expect(line).not.toContain(signInToken);
      expect(line).not.toContain(desktopToken!);
    }
  });

  it('a refused exchange shows its error text under the button, and it outlives a later sign-in', async () => {
    ui = await chromium.open();
    const { page } = ui;
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await ui.deliver({ event: 'deep-link-auth', payload: 'lucidra://auth/callback?token=never-issued' });
    await expect
      .poll(() => page.getByRole('alert').textContent())
      .toMatch(/^Sign-in failed: Token exchange failed: \d{3}\. Please try again\.$/);
    expect(ui.consoleLines.filter((line) => line.includes('Desktop token exchange failed:'))).toHaveLength(1);
    expect(ui.consoleLines.join('\n')).not.toContain('never-issued');

    await page.getByRole('button', { name: 'Sign In with Browser' }).click();
    await expect.poll(() => ui!.calls('opener.open_url')).toHaveLength(1);
    const link = await signInLink((await ui.calls('opener.open_url'))[0].args.url as string);
    await ui.deliver({ event: 'deep-link-auth', payload: link });
    // Signed in once the panel holds the plan's figures from its first usage refresh.
    await expect.poll(() => page.getByTestId('usage').textContent()).toMatch(/^\d+ of [1-9]\d*/);

    // A 401 on the usage refresh signs out; the old sign-in error shows again.
    await resetService();
    await page.evaluate(() => (location.hash = '/settings'));
    await expect.poll(heading).toBe('Settings');
    await page.evaluate(() => (location.hash = '/'));
    await expect.poll(heading).toBe('Lucidra Desktop');
    expect(await page.getByRole('alert').textContent()).toMatch(/^Sign-in failed: Token exchange failed/);
  });

  it('a deep link that is not a URL is one console line and changes nothing', async () => {
    ui = await chromium.open();
    await ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await ui.deliver({ event: 'deep-link-auth', payload: 'token=abc not a url' });
    await expect.poll(() => ui!.consoleLines).toContain('error: Failed to parse deep link URL:');
    expect(await exchanges()).toEqual([]);
    expect(await ui.page.getByRole('alert').count()).toBe(0);
  });

  it('"×" hides the window and nothing else', async () => {
    ui = await chromium.open();
    await ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await ui.page.getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => ui!.calls('window.hide')).toHaveLength(1);
    expect(await ui.calls('opener.open_url')).toEqual([]);
  });
});

describe('signing out', () => {
  it('a 401 on the usage refresh signs out and deletes the stored token', async () => {
    ui = await chromium.open({
      storage: JSON.stringify({ state: { isSignedIn: true, usageCount: 4, usageLimit: 30, hasSeenWelcome: true }, version: 0 }),
      token: 'revoked-desktop-token',
    });
    const { page } = ui;
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(heading).toBe('Lucidra Desktop');
    expect(await page.evaluate(() => window.__standIn.token)).toBeNull();
    expect(JSON.parse((await storedEntry())!).state).toEqual({
      isSignedIn: false,
      persona: 'plain-english',
      usageCount: 0,
      usageLimit: 0,
      hasSeenWelcome: true,
    });
    const [status] = await requestsTo('/api/billing/status');
    expect(status.headers.authorization).toBe('Bearer revoked-desktop-token');
    // The shortcut of the panel route went with it.
    await expect.poll(async () => (await ui!.calls()).filter((c) => c.cmd.startsWith('shortcut.')).map((c) => c.cmd)).toEqual([
      'shortcut.register',
      'shortcut.unregister',
    ]);
  });
});
