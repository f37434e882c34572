import { describe, expect, it } from 'vitest';
import { type OpenOptions, type UiPage } from './browser';
import { account, requestsTo, scriptAnswer, SERVICE } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const COPIED = 'The committee will convene subsequently to deliberate on the aforementioned proposal.';

/** The panel of a signed-in user, past the welcome screen. */
async function panel(options: OpenOptions & { token: string }): Promise<UiPage> {
  suite.ui = await suite.chromium.open({ storage: SIGNED_IN, ...options });
  await suite.ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  await expect.poll(() => suite.ui!.page.getByTestId('usage').count()).toBe(1);
  return suite.ui;
}

const usageLine = () => suite.ui!.page.getByTestId('usage').textContent();
const textBox = () => suite.ui!.page.getByRole('textbox');
const simplifyButton = () => suite.ui!.page.getByRole('button', { name: /^Simplif/ });
const personaSelect = () => suite.ui!.page.getByLabel('Simplify for...');

describe('the main use', () => {
  it('copy → show → fill → persona → Simplify → result → Copy → the clipboard holds the result', async () => {
    const token = await account('main@example.com');
    const { page } = await panel({ token });
    await expect.poll(usageLine).toBe('0 of 5 free simplifications used');
    // The service's list arrived: the select is enabled and grouped in the fixed order.
    await expect.poll(() => personaSelect().isEnabled()).toBe(true);
    const groups = await personaSelect().locator('optgroup').evaluateAll((all) => all.map((g) => g.getAttribute('label')));
    expect(groups).toEqual(['Age-Based', 'Professional', 'Accessibility', 'Executive & Business', 'Education', 'Personal & Everyday', 'Specialized', 'Tone']);

    // Copied elsewhere, then the panel is shown: its window gains the focus.
    await page.evaluate((text) => (window.__standIn.clipboard = text), COPIED);
    await suite.ui!.deliver({ event: 'window-focus', payload: { focused: true } });
    await expect.poll(() => textBox().inputValue()).toBe(COPIED);
    expect(await page.getByText(`${COPIED.length} / 2000`).count()).toBe(1);

    await personaSelect().selectOption('students');
    expect(await page.getByText('Study material explained step by step').count()).toBe(1);
    await simplifyButton().click();

    const result = page.locator('.result-text');
    await expect.poll(() => result.count()).toBe(1);
    const rewritten = (await result.textContent())!;
    expect(rewritten.length).toBeGreaterThan(0);
    expect(rewritten).not.toBe(COPIED);
    await expect.poll(usageLine).toBe('1 of 5 free simplifications used');
    expect(await page.getByRole('button', { name: 'Need more? Upgrade' }).count()).toBe(1);

    const [request] = await requestsTo('/api/simplify');
    expect(request.headers.authorization).toBe(`Bearer ${token}`);
    expect(request.headers['content-type']).toBe('application/json');
    expect(request.body).toBe(JSON.stringify({ text: COPIED, personaId: 'students' }));

    await page.getByRole('button', { name: 'Copy' }).click();
    await expect.poll(() => page.evaluate(() => window.__standIn.clipboard)).toBe(rewritten);
    expect(await page.getByRole('button', { name: 'Copied!' }).count()).toBe(1);
    // The choice is kept for the next start.
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('lucidra-store')))!).state.persona).toBe('students');
  });

  it('the last free use reaches the limit: Simplify off, the upgrade line opens the pricing page', async () => {
    const { page } = await panel({ token: await account('limit@example.com', { usage: 4 }), clipboard: COPIED });
    await expect.poll(usageLine).toBe('4 of 5 free simplifications used');
    await expect.poll(() => textBox().inputValue()).toBe(COPIED);
    await simplifyButton().click();
    await expect.poll(usageLine).toBe('5 of 5 free simplifications used');
    expect(await simplifyButton().isDisabled()).toBe(true);
    expect(await page.locator('.limit-line').textContent()).toBe('Limit reached — upgrade your plan');

    await page.getByRole('button', { name: 'upgrade your plan' }).click();
    await expect.poll(() => suite.ui!.calls('opener.open_url')).toEqual([{ cmd: 'opener.open_url', args: { url: `${SERVICE}/pricing` } }]);
    expect(await requestsTo('/api/simplify')).toHaveLength(1);
  });

  it('a persona above the plan: the service\'s 403 message in the error box', async () => {
    const { page } = await panel({ token: await account('free@example.com'), clipboard: COPIED });
    await expect.poll(() => personaSelect().isEnabled()).toBe(true);
    await personaSelect().selectOption('preteens');
    await simplifyButton().click();
    await expect
      .poll(() => page.getByRole('alert').textContent())
      .toBe('The persona "Preteens (9-12)" needs the Pro plan. Upgrade to use it.');
    expect(await page.locator('.result-text').count()).toBe(0);
    await expect.poll(usageLine).toBe('0 of 5 free simplifications used');
    // Clear takes the error and the text, and hides itself again.
    await page.getByRole('button', { name: 'Clear' }).click();
    expect(await page.getByRole('alert').count()).toBe(0);
    expect(await textBox().inputValue()).toBe('');
    expect(await page.getByRole('button', { name: 'Clear' }).count()).toBe(0);
  });

  it('Sign Out in the footer: the sign-in screen, the token and the figures gone', async () => {
    const { page } = await panel({ token: await account('out@example.com', { usage: 2 }), clipboard: COPIED });
    await expect.poll(usageLine).toBe('2 of 5 free simplifications used');
    await page.getByRole('button', { name: 'Sign Out' }).click();
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Lucidra Desktop');
    expect(await page.evaluate(() => window.__standIn.token)).toBeNull();
    expect(JSON.parse((await page.evaluate(() => localStorage.getItem('lucidra-store')))!).state).toMatchObject({
      isSignedIn: false,
      usageCount: 0,
      usageLimit: 0,
    });
  });
});

describe('bad answers and a bad service', () => {
  it.each([
    ['not a list', { status: 200, body: { personas: [] } }],
    ['an empty list', { status: 200, body: [] }],
    ['unknown categories only', { status: 200, body: [{ id: 'x', name: 'X', category: 'Other', description: '', tier_required: 'free' }] }],
    ['HTML', { status: 200, body: '<html>oops</html>', contentType: 'text/html' }],
    ['a failure', { status: 500, body: { error: 'down' } }],
  ])('a persona list that is %s', async (_, answer) => {
    await scriptAnswer({ path: '/api/personas', ...answer });
    const { page } = await panel({ token: await account('personas@example.com') });
    await expect.poll(() => personaSelect().isEnabled()).toBe(true);
    const options = await personaSelect().locator('option').allTextContents();
    // The built-in entry stays, except where a list with no offerable persona arrived.
    expect(options).toEqual(_ === 'unknown categories only' ? [] : ['Plain English / General Audience']);
    expect(await page.getByRole('alert').count()).toBe(0);
  });

  it('a slow service (10 s): "Simplifying...", and a second press sends nothing', async () => {
    await scriptAnswer({ path: '/api/simplify', method: 'POST', delayMs: 10_000 });
    const { page } = await panel({ token: await account('slow@example.com'), clipboard: COPIED });
    await expect.poll(() => textBox().inputValue()).toBe(COPIED);
    await expect.poll(() => simplifyButton().isEnabled()).toBe(true);
    await simplifyButton().click();
    await expect.poll(() => simplifyButton().textContent()).toBe('Simplifying...');
    await simplifyButton().click({ force: true });
    await textBox().press('Control+Enter');
    await expect.poll(() => page.locator('.result-text').count(), { timeout: 20_000 }).toBe(1);
    expect(await requestsTo('/api/simplify')).toHaveLength(1);
    expect(await simplifyButton().textContent()).toBe('Simplify');
  });

  it.each([
    ['HTML with a 500', { status: 500, body: '<html>oops</html>', contentType: 'text/html' }, 'API error: 500'],
    // The browser tries a dropped request again a few times before it gives up.
    ['no answer at all', { drop: true, times: 5 }, /\S/],
  ])('a simplify answer of %s shows a message and frees the button', async (_, answer, message) => {
    await scriptAnswer({ path: '/api/simplify', method: 'POST', ...answer });
    const { page } = await panel({ token: await account('broken@example.com'), clipboard: COPIED });
    await expect.poll(() => simplifyButton().isEnabled()).toBe(true);
    await simplifyButton().click();
    await expect.poll(() => page.getByRole('alert').textContent()).toMatch(message);
    expect(await simplifyButton().isEnabled()).toBe(true);
    await expect.poll(usageLine).toBe('0 of 5 free simplifications used');
  });

  it('a billing answer without usage members reads 0 of 5', async () => {
    await scriptAnswer({ path: '/api/billing/status', method: 'GET', status: 200, body: { plan: 'free' } });
    await panel({ token: await account('members@example.com', { usage: 3 }) });
    await expect.poll(usageLine).toBe('0 of 5 free simplifications used');
  });
});

describe('two windows', () => {
  it('a persona chosen in settings reaches the panel and survives its next usage refresh', async () => {
    const token = await account('two@example.com', { usage: 1 });
    const main = await panel({ token });
    await expect.poll(usageLine).toBe('1 of 5 free simplifications used');
    const settings = await suite.chromium.openBeside(main, { hash: '/settings', token, refuse: ['updater.check', 'event.listen', 'app.version'] });
    await settings.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    const defaultPersona = settings.page.getByLabel('Default Persona');
    await expect.poll(() => defaultPersona.locator('option').count()).toBeGreaterThan(1);
    await defaultPersona.selectOption('teachers');

    await expect.poll(() => personaSelect().inputValue()).toBe('teachers');
    // The panel is shown again (after the account screen) and refreshes the usage.
    const refreshes = (await requestsTo('/api/billing/status')).length;
    await main.page.evaluate(() => (location.hash = '/account'));
    await main.page.evaluate(() => (location.hash = '/'));
    await expect.poll(async () => (await requestsTo('/api/billing/status')).length).toBe(refreshes + 1);
    await expect.poll(usageLine).toBe('1 of 5 free simplifications used');
    expect(await personaSelect().inputValue()).toBe('teachers');
    const stored = JSON.parse((await main.page.evaluate(() => localStorage.getItem('lucidra-store')))!).state;
    expect(stored).toMatchObject({ persona: 'teachers', usageCount: 1, usageLimit: 5 });
    expect(settings.pageErrors).toEqual([]);
  });
});
