import { describe, expect, it } from 'vitest';
import { type OpenOptions, type UiPage } from './browser';
import { account, ACCOUNTS, requestsTo, scriptAnswer } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const title = () => suite.ui!.page.getByRole('heading', { level: 1 }).textContent();

async function screen(hash: string, options: OpenOptions & { token: string }): Promise<UiPage> {
  suite.ui = await suite.chromium.open({ storage: SIGNED_IN, hash, ...options });
  await suite.ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  return suite.ui;
}

describe('the account screen', () => {
  it('Manage Account opens the account pages; Back leads to the panel', async () => {
    const { page } = await screen('/account', { token: await account('acc@example.com') });
    expect(await title()).toBe('Account');
    await page.getByRole('button', { name: 'Manage Account' }).click();
    await expect.poll(() => suite.ui!.calls('opener.open_url')).toEqual([{ cmd: 'opener.open_url', args: { url: `${ACCOUNTS}/user` } }]);
    await page.getByRole('button', { name: 'Back' }).click();
    await expect.poll(() => page.getByTestId('usage').count()).toBe(1);
  });

  it('Sign Out empties the text and the figures and shows the sign-in screen on "/account"', async () => {
    const token = await account('acc-out@example.com', { usage: 2 });
    const { page } = await screen('/', { token, clipboard: 'Some copied text for the panel.' });
    await expect.poll(() => page.getByTestId('usage').textContent()).toBe('2 of 5 free simplifications used');
    await page.evaluate(() => (location.hash = '/account'));
    await page.getByRole('button', { name: 'Sign Out' }).click();
    await expect.poll(title).toBe('Lucidra Desktop');
    expect(page.url()).toMatch(/#\/account$/);
    expect(await page.evaluate(() => window.__standIn.token)).toBeNull();
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('lucidra-store')))!).state).toMatchObject({
      isSignedIn: false,
      usageCount: 0,
      usageLimit: 0,
    });
  });
});

describe('the billing screen', () => {
  const plan = () => suite.ui!.page.locator('.plan-name').textContent();
  const fill = () => suite.ui!.page.locator('.progress-fill').evaluate((element) => (element as HTMLElement).style.width);

  it('a free plan: its figures, Upgrade Plan and no Manage Subscription', async () => {
    const { page } = await screen('/billing', { token: await account('bill-free@example.com', { usage: 1 }) });
    await expect.poll(plan).toBe('Free');
    expect(await page.locator('.usage-row').innerText()).toMatch(/^1 simplifications\s+\/ 5 limit$/);
    expect(await fill()).toBe('20%');
    expect(await page.getByRole('button', { name: 'Manage Subscription' }).count()).toBe(0);
    await page.getByRole('button', { name: 'Upgrade Plan' }).click();
    await expect.poll(async () => (await suite.ui!.calls('opener.open_url')).map((call) => call.args.url)).toEqual([
      expect.stringMatching(/\/pricing$/),
    ]);
  });

  it('a paid plan: Change Plan, and Manage Subscription pressed twice opens the portal once', async () => {
    const { page } = await screen('/billing', { token: await account('bill-pro@example.com', { plan: 'pro', usage: 50 }) });
    await expect.poll(plan).toBe('Pro');
    expect(await fill()).toBe('10%');
    expect(await page.getByRole('button', { name: 'Change Plan' }).count()).toBe(1);
    await scriptAnswer({ path: '/api/billing/portal', method: 'POST', delayMs: 500 });
    const manage = page.getByRole('button', { name: 'Manage Subscription' });
    await manage.click();
    await expect.poll(() => page.getByRole('button', { name: 'Loading...' }).isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'Loading...' }).click({ force: true });
    await expect.poll(async () => (await suite.ui!.calls('opener.open_url')).length).toBe(1);
    expect((await suite.ui!.calls('opener.open_url'))[0].args.url).toMatch(/\/billing\/portal/);
    expect(await requestsTo('/api/billing/portal')).toHaveLength(1);
    expect(await manage.isEnabled()).toBe(true);
  });

  it.each([
    ['a refusal with an error text', { status: 400, body: { error: 'No subscription yet' } }, 'No subscription yet'],
    ['a refusal without one', { status: 500, body: '<html>oops</html>', contentType: 'text/html' }, 'Failed to open portal'],
    ['a success that is not JSON', { status: 200, body: 'not json', contentType: 'text/plain' }, 'Failed to open subscription portal'],
  ])('the portal answers %s: the message stays above the plan info', async (_, answer, message) => {
    const { page } = await screen('/billing', { token: await account('portal@example.com', { plan: 'pro' }) });
    await expect.poll(plan).toBe('Pro');
    await scriptAnswer({ path: '/api/billing/portal', method: 'POST', ...answer });
    await page.getByRole('button', { name: 'Manage Subscription' }).click();
    await expect.poll(() => page.locator('.error-box').count()).toBe(1);
    expect(await page.locator('.error-box').textContent()).toBe(message);
    expect(await plan()).toBe('Pro');
    expect(await suite.ui!.calls('opener.open_url')).toEqual([]);
  });

  it('a status without members or plan: 0 of 30, an empty bar, Change Plan; the panel reads 0 of 30', async () => {
    await scriptAnswer({ path: '/api/billing/status', method: 'GET', status: 200, body: {} });
    const { page } = await screen('/billing', { token: await account('bare@example.com') });
    await expect.poll(() => page.locator('.usage-row').count()).toBe(1);
    expect(await page.locator('.usage-row').innerText()).toMatch(/^0 simplifications\s+\/ 30 limit$/);
    expect(await fill()).toBe('0%');
    expect(await page.getByRole('button', { name: 'Change Plan' }).count()).toBe(1);
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('lucidra-store')))!).state).toMatchObject({ usageCount: 0, usageLimit: 30 });
  });

  it.each([
    ['an HTML failure', { status: 500, body: '<html>oops</html>', contentType: 'text/html' }, 'API error: 500'],
    ['a slow answer that ends in a failure', { status: 503, delayMs: 1500, body: { error: 'busy' } }, 'API error: 503'],
  ])('%s: the message, no plan info', async (_, answer, message) => {
    await scriptAnswer({ path: '/api/billing/status', method: 'GET', ...answer });
    const { page } = await screen('/billing', { token: await account('bill-err@example.com') });
    if ('delayMs' in answer) expect(await page.getByText('Loading...').count()).toBe(1);
    await expect.poll(() => page.locator('.error-box').count()).toBe(1);
    expect(await page.locator('.error-box').textContent()).toBe(message);
    expect(await page.getByText('Loading...').count()).toBe(0);
    expect(await page.locator('.plan-name').count()).toBe(0);
  });
});

describe('the settings screen', () => {
  it('offers the grouped list, writes the choice at once, shows the About lines, and Close closes the window', async () => {
    const { page } = await screen('/settings', { token: await account('set@example.com'), refuse: ['app.version'] });
    const select = page.getByLabel('Default Persona');
    await expect.poll(() => select.locator('option').count()).toBe(27);
    await select.selectOption('easy-read');
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('lucidra-store')))!).state.persona).toBe('easy-read');
    // The settings window may not ask the host: the build's version, which comes from the same place.
    expect(await page.locator('.about p').allTextContents()).toEqual(['Lucidra Desktop', 'Made by Brennoc', 'Version 1.0.0']);
    await page.getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => suite.ui!.calls('window.close')).toHaveLength(1);
  });

  it('a stored persona the list lacks: the first option is shown and the choice stays', async () => {
    suite.ui = await suite.chromium.open({
      storage: JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true, persona: 'retired-id' }, version: 0 }),
      hash: '/settings',
      token: await account('stale@example.com'),
    });
    await suite.ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    const select = suite.ui.page.getByLabel('Default Persona');
    await expect.poll(() => select.locator('option').count()).toBe(27);
    expect(await select.inputValue()).toBe('plain-english');
    expect(await suite.ui.page.evaluate(() => localStorage.getItem('lucidra-store'))).toContain('retired-id');
  });
});
