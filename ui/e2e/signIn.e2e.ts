import { describe, expect, it } from 'vitest';
import { UI_ORIGIN } from './browser';
import { requestsTo, resetService, serviceLog, SIGN_IN_ADDRESS, signInLink } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const heading = () => suite.ui!.page.getByRole('heading', { level: 1 }).textContent();
const storedEntry = () => suite.ui!.page.evaluate(() => localStorage.getItem('lucidra-store'));
const exchanges = () => requestsTo('/api/auth/desktop-token');

describe('sign-in through the browser', () => {
  it('first start → welcome → sign-in → a deep link → signed in on "/"', async () => {
    suite.ui = await suite.chromium.open();
    const { page } = suite.ui;
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    expect(await heading()).toBe('Lucidra Desktop');

    await page.getByRole('button', { name: 'Sign In with Browser' }).click();
    await expect.poll(() => suite.ui!.calls('opener.open_url')).toHaveLength(1);
    const [hide] = await suite.ui.calls('window.hide');
    expect(hide).toBeDefined();
    const address = (await suite.ui.calls('opener.open_url'))[0].args.url as string;
    expect(address).toBe(SIGN_IN_ADDRESS);
    expect(address).toMatch(/\?redirect_url=http%3A%2F%2F127\.0\.0\.1%3A\d+%2Fauth%2Fcallback%3Fredirect%3Ddesktop$/);

    // The browser's part: the hosted page and the callback end at a lucidra:// link.
    const link = await signInLink(address);
    const signInToken = new URL(link).searchParams.get('token')!;
    await suite.ui.deliver({ event: 'deep-link-auth', payload: link });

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
    await expect.poll(() => suite.ui!.calls('shortcut.register')).toHaveLength(1);

    // No token ever travels in an address of the page's requests.
    const fromPage = (await serviceLog()).filter((entry) => entry.headers.origin === UI_ORIGIN);
    expect(fromPage.map((entry) => entry.path)).toContain('/api/config');
    for (const entry of fromPage) {
      expect(`${entry.path} ${JSON.stringify(entry.query)}`).not.toMatch(new RegExp(`${signInToken}|${desktopToken}`));
    }
    for (const line of suite.ui.consoleLines) {
      expect(line).not.toContain(signInToken);
      expect(line).not.toContain(desktopToken!);
    }
  });

  it('a refused exchange shows its error text under the button, and it outlives a later sign-in', async () => {
    suite.ui = await suite.chromium.open();
    const { page } = suite.ui;
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await suite.ui.deliver({ event: 'deep-link-auth', payload: 'lucidra://auth/callback?token=never-issued' });
    await expect
      .poll(() => page.getByRole('alert').textContent())
      .toMatch(/^Sign-in failed: Token exchange failed: \d{3}\. Please try again\.$/);
    expect(suite.ui.consoleLines.filter((line) => line.includes('Desktop token exchange failed:'))).toHaveLength(1);
    expect(suite.ui.consoleLines.join('\n')).not.toContain('never-issued');

    await page.getByRole('button', { name: 'Sign In with Browser' }).click();
    await expect.poll(() => suite.ui!.calls('opener.open_url')).toHaveLength(1);
    const link = await signInLink((await suite.ui.calls('opener.open_url'))[0].args.url as string);
    await suite.ui.deliver({ event: 'deep-link-auth', payload: link });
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
    suite.ui = await suite.chromium.open();
    await suite.ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await suite.ui.deliver({ event: 'deep-link-auth', payload: 'token=abc not a url' });
    await expect.poll(() => suite.ui!.consoleLines).toContain('error: Failed to parse deep link URL:');
    expect(await exchanges()).toEqual([]);
    expect(await suite.ui.page.getByRole('alert').count()).toBe(0);
  });

  it('"×" hides the window and nothing else', async () => {
    suite.ui = await suite.chromium.open();
    await suite.ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await suite.ui.page.getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => suite.ui!.calls('window.hide')).toHaveLength(1);
    expect(await suite.ui.calls('opener.open_url')).toEqual([]);
  });
});

describe('signing out', () => {
  it('a 401 on the usage refresh signs out and deletes the stored token', async () => {
    suite.ui = await suite.chromium.open({
      storage: JSON.stringify({ state: { isSignedIn: true, usageCount: 4, usageLimit: 30, hasSeenWelcome: true }, version: 0 }),
      token: 'revoked-desktop-token',
    });
    const { page } = suite.ui;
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
    await expect.poll(async () => (await suite.ui!.calls()).filter((c) => /^shortcut\.(un)?register$/.test(c.cmd)).map((c) => c.cmd)).toEqual([
      'shortcut.register',
      'shortcut.unregister',
    ]);
  });
});
