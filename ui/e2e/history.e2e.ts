import { describe, expect, it } from 'vitest';
import type { UiPage } from './browser';
import { account } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const COPIED = 'The committee will convene subsequently to deliberate on the aforementioned proposal.';
const KEPT = (rewrites: string[]) =>
  JSON.stringify({
    state: {
      keep: true,
      entries: rewrites.map((rewrite, n) => ({ id: `e${n}`, time: Date.UTC(2026, 11, 1 + n, 9), persona: 'plain-english', original: `Original ${n}`, rewrite })),
    },
    version: 0,
  });

const stored = (ui: UiPage) => ui.page.evaluate(() => JSON.parse(localStorage.getItem('lucidra-history') ?? 'null'));
const rewrites = (ui: UiPage) => ui.page.locator('.history-rewrite').allTextContents();
const pastWelcome = (ui: UiPage) => ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();

async function simplify(ui: UiPage): Promise<string> {
  await expect.poll(() => ui.page.getByRole('textbox').inputValue()).toBe(COPIED);
  await ui.page.getByRole('button', { name: 'Simplify' }).click();
  const result = ui.page.locator('.result-text');
  await expect.poll(() => result.count()).toBe(1);
  return (await result.textContent())!;
}

describe('the history', () => {
  it('keeps a use across a restart of the page, shows it in the other window at once, and outlives sign-out', async () => {
    const token = await account('history@example.com');
    const panel = (suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token, clipboard: COPIED }));
    await pastWelcome(panel);
    const other = await suite.chromium.openBeside(panel, { hash: '/history', token });
    await pastWelcome(other);
    await expect.poll(() => other.page.getByText('No simplifications kept yet.').count()).toBe(1);

    const rewrite = await simplify(panel);
    await expect.poll(() => rewrites(other)).toEqual([rewrite]);
    expect(await other.page.locator('.history-original').textContent()).toBe(COPIED);
    expect(await other.page.locator('.history-meta').textContent()).toContain('Plain English / General Audience');

    // Reached by keyboard from the panel, after a restart of the page.
    await panel.page.reload();
    await pastWelcome(panel);
    await panel.page.getByRole('button', { name: 'History' }).focus();
    await panel.page.keyboard.press('Enter');
    await expect.poll(() => rewrites(panel)).toEqual([rewrite]);

    // Back with the mouse; signing out keeps the history.
    await panel.page.getByRole('button', { name: 'Back' }).click();
    await panel.page.getByRole('button', { name: 'Sign Out' }).click();
    await expect.poll(() => panel.page.getByRole('button', { name: 'Sign In with Browser' }).count()).toBe(1);
    expect((await stored(panel)).state.entries.map((entry: { rewrite: string }) => entry.rewrite)).toEqual([rewrite]);
    expect(await other.page.locator('.history-rewrite').count()).toBe(0);
  });

  it('copies a rewrite again, deletes one entry, clears all', async () => {
    const ui = (suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token: 'desk', hash: '/history', entries: { 'lucidra-history': KEPT(['First.', 'Second.', 'Third.']) } }));
    await pastWelcome(ui);
    await expect.poll(() => rewrites(ui)).toEqual(['First.', 'Second.', 'Third.']);

    await ui.page.getByRole('button', { name: /^Copy the rewrite/ }).nth(1).click();
    await expect.poll(() => ui.page.evaluate(() => window.__standIn.clipboard)).toBe('Second.');

    await ui.page.getByRole('button', { name: /^Delete/ }).first().click();
    await expect.poll(() => rewrites(ui)).toEqual(['Second.', 'Third.']);
    expect((await stored(ui)).state.entries.map((entry: { id: string }) => entry.id)).toEqual(['e1', 'e2']);

    await ui.page.getByRole('button', { name: 'Clear All' }).click();
    await expect.poll(() => ui.page.getByText('No simplifications kept yet.').count()).toBe(1);
    expect(await stored(ui)).toEqual({ state: { keep: true, entries: [] }, version: 0 });
  });

  it('the off switch in the settings window deletes what is kept, and the panel keeps no more', async () => {
    const token = await account('private@example.com');
    const panel = (suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token, clipboard: COPIED, entries: { 'lucidra-history': KEPT(['Kept before.']) } }));
    await pastWelcome(panel);
    const settings = await suite.chromium.openBeside(panel, { hash: '/settings', token });
    await pastWelcome(settings);
    const keep = settings.page.getByRole('checkbox', { name: 'Keep a history on this computer' });
    expect(await keep.isChecked()).toBe(true);
    await keep.uncheck();
    expect(await stored(settings)).toEqual({ state: { keep: false, entries: [] }, version: 0 });

    await simplify(panel);
    expect(await stored(panel)).toEqual({ state: { keep: false, entries: [] }, version: 0 });
    await panel.page.getByRole('button', { name: 'History' }).click();
    await expect.poll(() => panel.page.getByText('History is off. You can turn it on in Settings.').count()).toBe(1);
  });
});
