import { describe, expect, it } from 'vitest';
import { account, serviceLog } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const COPIED = 'Quarterly figures for the Halvorsen merger remain confidential until the board convenes.';
const TYPED = ' Zebrafish protocol seventeen stays private.';
// Words of the text that no other request could carry by chance.
const MARKS = ['Halvorsen', 'Zebrafish'];

describe('where the text goes', () => {
  it('nothing carries the text anywhere before Simplify; Simplify sends it once, to the service', async () => {
    const token = await account('privacy@example.com');
    const ui = (suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token, clipboard: COPIED }));
    const { page } = ui;
    const sent: string[] = [];
    page.on('request', (request) => sent.push(`${request.method()} ${request.url()} ${request.postData() ?? ''}`));
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();

    // Everything a user does before pressing Simplify: the text arrives, is typed into, a persona
    // is chosen, the history and help are looked at.
    await page.getByRole('button', { name: 'History' }).click();
    await page.getByRole('button', { name: 'Back' }).click();
    await expect.poll(() => page.getByRole('textbox').inputValue()).toBe(COPIED);
    await page.getByRole('textbox').press('End');
    await page.getByRole('textbox').pressSequentially(TYPED);
    await expect.poll(() => page.getByLabel('Simplify for...').isEnabled()).toBe(true);
    await page.getByLabel('Simplify for...').selectOption('students');
    await page.getByRole('button', { name: 'Help' }).click();
    expect(await page.locator('.help-popover').textContent()).toContain(
      'Your text is sent to the Lucidra service when you press Simplify, and never before.',
    );
    await page.getByRole('button', { name: 'Help' }).click();
    await expect.poll(() => page.getByRole('textbox').inputValue()).toBe(COPIED + TYPED);

    const carrying = (lines: string[]) => lines.filter((line) => MARKS.some((mark) => line.includes(mark)));
    const logged = async () => (await serviceLog()).map((entry) => JSON.stringify(entry));
    const bridged = async () => (await ui.calls()).map((call) => JSON.stringify(call));
    expect(carrying(sent)).toEqual([]);
    expect(carrying(await logged())).toEqual([]);
    expect(carrying(await bridged())).toEqual([]);

    await page.getByRole('button', { name: 'Simplify' }).click();
    await expect.poll(() => page.locator('.result-text').count()).toBe(1);
    expect(carrying(sent)).toEqual([expect.stringMatching(/^POST http:\/\/127\.0\.0\.1:\d+\/api\/simplify /)]);
    expect(carrying(await logged())).toHaveLength(1);
    // The history keeps it on this computer; the host is not told.
    expect(carrying(await bridged())).toEqual([]);
  });

  it('the welcome screen says where the text goes', async () => {
    suite.ui = await suite.chromium.open();
    expect(await suite.ui.page.locator('main').textContent()).toContain(
      'Your text is sent to the Lucidra service when you press Simplify, and never before.',
    );
  });
});
