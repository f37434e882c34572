import type { Request } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import type { UiPage } from './browser';
import { account } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const HARD = 'The department will review the application and notify the applicant of its decision within thirty days.';
const VERY_HARD = 'Residents are encouraged to participate in the consultation regarding the proposed development.';
const KNOWN = `${HARD} The cat sat on the mat. ${VERY_HARD} It was a sunny day. We went home after lunch.`;

const rootOf = (ui: UiPage) =>
  ui.page.evaluate(() => ({ ...document.documentElement.dataset, zoom: getComputedStyle(document.documentElement).zoom, font: getComputedStyle(document.body).fontFamily }));

async function panelAndSettings(clipboard?: string) {
  const token = await account('reading@example.com');
  const panel = await suite.chromium.open({ storage: SIGNED_IN, token, clipboard });
  suite.ui = panel;
  await panel.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  const settings = await suite.chromium.openBeside(panel, { hash: '/settings', token, viewport: { width: 420, height: 360 } });
  await settings.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  return { panel, settings };
}

describe('Settings → Reading', () => {
  it('applies each choice at once, the panel follows, and both keep them after a reload', async () => {
    const { panel, settings } = await panelAndSettings();
    expect(await rootOf(settings)).toMatchObject({ textSize: '100', spacing: 'normal', font: expect.stringMatching(/^system-ui/) });

    await settings.page.getByLabel('Text size').selectOption({ label: '200 %' });
    await settings.page.getByLabel('Spacing').selectOption({ label: 'Wide' });
    await settings.page.getByLabel('Font').selectOption({ label: 'Atkinson Hyperlegible' });
    const chosen = { textSize: '200', spacing: 'wide', zoom: '2', font: expect.stringMatching(/^"Atkinson Hyperlegible"/) };
    expect(await rootOf(settings)).toMatchObject(chosen);
    const letterSpacing = () => panel.page.getByRole('textbox').evaluate((box) => getComputedStyle(box).letterSpacing);
    await expect.poll(() => rootOf(panel)).toMatchObject(chosen);
    expect(await letterSpacing()).toBe(`${0.12 * 14}px`);

    for (const ui of [panel, settings]) await ui.page.reload();
    await settings.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    expect(await rootOf(panel)).toMatchObject(chosen);
    expect(await rootOf(settings)).toMatchObject(chosen);
    expect(await settings.page.getByLabel('Text size').inputValue()).toBe('200');
    expect(await settings.page.getByLabel('Font').inputValue()).toBe('atkinson');
  });

  it('fetches a font only once it is chosen, and a start fetches no font and no grading code', async () => {
    const token = await account('fonts@example.com');
    const fetched: string[] = [];
    const record = (request: Request) => fetched.push(new URL(request.url()).pathname);
    suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token, hash: '/settings' });
    const { page } = suite.ui;
    page.on('request', record);
    await page.reload();
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(() => page.getByLabel('Default Persona').locator('option').count()).toBeGreaterThan(1);
    const assets = () => fetched.filter((path) => path.startsWith('/assets/')).map((path) => path.replace(/-[\w-]{8}\./, '.'));
    expect(new Set(assets())).toEqual(new Set(['/assets/index.js', '/assets/index.css', '/assets/icon.svg']));

    await page.getByLabel('Font').selectOption({ label: 'Atkinson Hyperlegible' });
    await expect.poll(() => assets().filter((path) => path.endsWith('.woff2'))).toContain('/assets/atkinson-hyperlegible-latin-400-normal.woff2');
    expect(assets().filter((path) => path.includes('opendyslexic'))).toEqual([]);

    await page.getByLabel('Font').selectOption({ label: 'OpenDyslexic' });
    await expect.poll(() => assets()).toContain('/assets/opendyslexic-latin-400-normal.woff2');
    await expect.poll(() => page.evaluate(() => document.fonts.check('14px OpenDyslexic'))).toBe(true);
  });
});

describe('hard sentences', () => {
  const summary = (ui: UiPage) => ui.page.locator('#hard-summary');
  const marks = (ui: UiPage) =>
    ui.page.locator('.hard-mark').evaluateAll((found) => found.map((mark) => [mark.className, mark.getAttribute('data-grade'), mark.textContent]));

  it('marks them in place as the text fills and changes, counts them under the box, and can be turned off', async () => {
    const { panel, settings } = await panelAndSettings(KNOWN);
    await expect.poll(() => summary(panel).textContent()).toBe('2 of 5 sentences are hard to read');
    expect(await marks(panel)).toEqual([
      ['hard-mark hard', '13', HARD],
      ['hard-mark very-hard', '17', VERY_HARD],
    ]);
    const box = panel.page.getByRole('textbox');
    expect(await box.getAttribute('aria-describedby')).toBe('input-counter hard-summary');

    // Each mark lies under its own words: the marked copy wraps as the box does.
    const lines = await panel.page.evaluate(() => {
      const area = document.querySelector('textarea')!.getBoundingClientRect();
      const mark = document.querySelector('.very-hard')!.getClientRects();
      return { top: area.top, first: mark[0].top, rects: mark.length };
    });
    expect(lines.first).toBeGreaterThan(lines.top);
    expect(lines.rects).toBeGreaterThan(1);

    await box.press('End');
    await box.pressSequentially(` ${HARD}`);
    await expect.poll(() => summary(panel).textContent()).toBe('3 of 6 sentences are hard to read');
    await box.fill('The cat sat on the mat. It was a sunny day.');
    await expect.poll(() => summary(panel).textContent()).toBe('0 of 2 sentences are hard to read');
    expect(await marks(panel)).toEqual([]);

    await box.fill(KNOWN);
    await expect.poll(() => marks(panel)).toHaveLength(2);
    await settings.page.getByLabel('Mark hard sentences as I type').uncheck();
    await expect.poll(() => panel.page.locator('.hard-mark, #hard-summary').count()).toBe(0);
    expect(await box.getAttribute('aria-describedby')).toBe('input-counter');
  });

  it('marks do not rest on colour alone: a hard sentence has one line under it, a very hard one two', async () => {
    const { panel } = await panelAndSettings(KNOWN);
    await expect.poll(() => marks(panel)).toHaveLength(2);
    const lines = await panel.page.locator('.hard-mark').evaluateAll((found) => found.map((mark) => getComputedStyle(mark).textDecorationStyle));
    expect(lines).toEqual(['solid', 'double']);
  });
});
