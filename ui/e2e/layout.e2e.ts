import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { READING_KEY, TEXT_SIZES } from '../src/stores/readingStore';
import { account } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const SIGNED_OUT = JSON.stringify({ state: { hasSeenWelcome: true }, version: 0 });
const LONG = 'The committee will convene subsequently to deliberate on the aforementioned proposal. '.repeat(12);

/**
 * What of the screen cannot be seen: parts above or beside the window at the start, and parts
 * that no scrolling brings into it. Empty when everything is whole or reachable.
 */
function unreachable(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const parts = [...document.querySelectorAll('main :is(button, h1, h2, p, li, select, textarea, img, label)')].filter(
      (element) => (element as HTMLElement).offsetParent !== null,
    );
    const name = (element: Element) => `${element.tagName.toLowerCase()} "${(element.textContent ?? '').trim().slice(0, 30)}"`;
    const problems: string[] = [];
    // At the start: every scroller back at its beginning, wherever a click scrolled it to.
    for (const element of document.querySelectorAll('*')) element.scrollTo(0, 0);
    for (const element of parts) {
      const { top, left } = element.getBoundingClientRect();
      if (top < -0.5 || left < -0.5) problems.push(`${name(element)} starts outside the window`);
    }
    // A part taller than what its scroller shows is reached when each of its ends can be (to a
    // pixel: a size like 150 % rounds the window's height in the page's own pixels).
    const inView = (block: ScrollLogicalPosition, edge: 'top' | 'bottom') => (element: Element) => {
      element.scrollIntoView({ block, inline: 'nearest' });
      const box = element.getBoundingClientRect();
      return box[edge] >= -1 && box[edge] <= innerHeight + 1 && box.left >= -0.5 && box.right <= innerWidth + 0.5;
    };
    for (const element of parts) {
      element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = element.getBoundingClientRect();
      const whole = box.top >= -0.5 && box.bottom <= innerHeight + 0.5 && box.left >= -0.5 && box.right <= innerWidth + 0.5;
      if (!whole && !(inView('start', 'top')(element) && inView('end', 'bottom')(element))) {
        const { top, bottom, left, right } = element.getBoundingClientRect();
        problems.push(`${name(element)} cannot be reached: at ${[top, bottom, left, right].map(Math.round)} in ${innerWidth} × ${innerHeight}`);
      }
    }
    return problems;
  });
}

/**
 * What of the screen spills: anything wider than the window, any box whose text runs out of
 * it (down, too, unless the box scrolls), and anything that scrolls sideways. Empty when the
 * screen holds together.
 */
function spilled(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const name = (element: Element) => `${element.tagName.toLowerCase()}.${element.className} "${(element.textContent ?? '').trim().slice(0, 30)}"`;
    const problems: string[] = [];
    const root = document.documentElement;
    if (root.scrollWidth > root.clientWidth) problems.push('the page scrolls sideways');
    for (const element of document.querySelectorAll<HTMLElement>('body *')) {
      if (element.offsetParent === null || element.closest('.sr-only, [aria-hidden="true"]')) continue;
      const style = getComputedStyle(element);
      if (element.getBoundingClientRect().width > innerWidth + 0.5) problems.push(`${name(element)} is wider than the window`);
      // A line cut short with an ellipsis on purpose is no spill.
      if (element.scrollWidth > element.clientWidth + 1 && style.display !== 'inline' && style.textOverflow !== 'ellipsis') {
        problems.push(/auto|scroll/.test(style.overflowX) ? `${name(element)} scrolls sideways` : `${name(element)} spills sideways`);
      }
      const ownText = [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.textContent!.trim() !== '');
      const scrolls = /auto|scroll/.test(style.overflowY) || element.tagName === 'TEXTAREA';
      // A font whose ascent and descent pass the line height reports a few pixels more than the
      // box without any line leaving it; a line that does is a whole line height out.
      const slack = /hidden|clip/.test(style.overflowY) ? 1 : parseFloat(style.fontSize) / 2;
      if (ownText && !scrolls && style.display !== 'inline' && element.scrollHeight > element.clientHeight + slack) problems.push(`${name(element)} clips its text`);
    }
    return problems;
  });
}

/** Neither unreachable nor spilled. */
const lost = async (page: Page) => [...(await unreachable(page)), ...(await spilled(page))];

const SETTINGS_WINDOW = [
  { width: 380, height: 320 },
  { width: 420, height: 360 },
];
const MAIN_WINDOW = [
  { width: 380, height: 500 },
  { width: 480, height: 700 },
];

/** The settings window's screens: welcome, sign-in, settings. */
async function settingsWindowScreens(viewport: { width: number; height: number }, entries: Record<string, string> = {}) {
  suite.ui = await suite.chromium.open({ viewport, entries, hash: '/settings', storage: SIGNED_OUT, refuse: ['updater.check', 'event.listen', 'app.version'] });
  const { page } = suite.ui;
  expect(await lost(page)).toEqual([]);
  await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  expect(await lost(page)).toEqual([]);

  suite.ui = await suite.chromium.open({ viewport, entries, hash: '/settings', storage: SIGNED_IN, token: await account('layout@example.com') });
  await suite.ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  await expect.poll(() => suite.ui!.page.getByLabel('Default Persona').locator('option').count()).toBe(27);
  expect(await lost(suite.ui.page)).toEqual([]);
}

/** The main window's screens: the panel with its marks, help and result; history; account; billing. */
async function mainWindowScreens(viewport: { width: number; height: number }, entries: Record<string, string> = {}) {
  const token = await account('layout-main@example.com', { usage: 1 });
  suite.ui = await suite.chromium.open({ viewport, entries, storage: SIGNED_IN, token, clipboard: LONG });
  const { page } = suite.ui;
  await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  await expect.poll(() => page.getByRole('textbox').inputValue()).toBe(LONG);
  await page.getByRole('button', { name: 'Simplify' }).click();
  await expect.poll(() => page.locator('.result-text').count()).toBe(1);
  await page.getByRole('button', { name: 'Help' }).click();
  expect(await lost(page)).toEqual([]);

  for (const path of ['/history', '/account', '/billing']) {
    await page.evaluate((hash) => (location.hash = hash), path);
    await expect.poll(() => page.getByRole('heading', { level: 1 }).count()).toBe(1);
    if (path === '/billing') await expect.poll(() => page.locator('.plan-name').count()).toBe(1);
    if (path === '/history') await expect.poll(() => page.locator('.history-rewrite').count()).toBe(1);
    expect(await lost(page)).toEqual([]);
  }
}

describe('every screen is whole or scrolls, at the minimum and the default size', () => {
  it.each(SETTINGS_WINDOW)('the settings window at $width × $height: welcome, sign-in, settings', (viewport) => settingsWindowScreens(viewport));

  it('the welcome screen in the smallest settings window moves with the wheel', async () => {
    suite.ui = await suite.chromium.open({ viewport: { width: 380, height: 320 }, hash: '/settings' });
    const { page } = suite.ui;
    await page.mouse.move(190, 160);
    await page.mouse.wheel(0, 400);
    await expect.poll(() => page.locator('main').evaluate((main) => main.scrollTop)).toBeGreaterThan(0);
    await page.getByRole('button', { name: 'Keep in System Tray' }).click();
    await expect.poll(() => suite.ui!.calls('window.hide')).toHaveLength(1);
  });

  it.each(MAIN_WINDOW)('the main window at $width × $height: panel with help and result; history; account; billing', (viewport) => mainWindowScreens(viewport));
});

// Every text size with Wide spacing, and the largest with each reading font: nothing is lost.
const READINGS = [
  ...TEXT_SIZES.map((textSize) => ({ textSize, font: 'system' })),
  { textSize: 200, font: 'atkinson' },
  { textSize: 200, font: 'opendyslexic' },
];
const reading = ({ textSize, font }: { textSize: number; font: string }) => ({
  [READING_KEY]: JSON.stringify({ state: { textSize, spacing: 'wide', font, markHard: true }, version: 0 }),
});

describe('every screen holds together at each text size with Wide spacing', () => {
  it.each(READINGS)('the settings window at 420 × 360, $textSize % in the $font font', (choice) => settingsWindowScreens({ width: 420, height: 360 }, reading(choice)));

  it.each(READINGS)('the main window at 480 × 700, $textSize % in the $font font', (choice) => mainWindowScreens({ width: 480, height: 700 }, reading(choice)));
});

describe('the keyboard', () => {
  async function panelWithResult(): Promise<Page> {
    suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token: await account('keys@example.com', { usage: 1 }), clipboard: 'A text that is long enough to send.' });
    const { page } = suite.ui;
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(() => page.getByLabel('Simplify for...').isEnabled()).toBe(true);
    await expect.poll(() => page.getByRole('textbox').inputValue()).not.toBe('');
    return page;
  }

  it('Ctrl+Enter in the text box simplifies, and the result is announced politely', async () => {
    const page = await panelWithResult();
    const region = page.locator('[aria-live="polite"]');
    expect(await region.count()).toBe(1);
    await page.getByRole('textbox').press('Control+Enter');
    await expect.poll(() => region.locator('.result-text').count()).toBe(1);
  });

  it('Tab goes through every control in order, with a visible focus', async () => {
    const page = await panelWithResult();
    await page.getByRole('textbox').press('Control+Enter');
    await expect.poll(() => page.locator('.result-text').count()).toBe(1);
    const focused = () =>
      page.evaluate(() => {
        const element = document.activeElement as HTMLElement;
        return element.getAttribute('aria-label') || element.id || element.className;
      });
    await page.locator('.product-mark').focus();
    const order = [await focused()];
    for (let i = 0; i < 13; i++) {
      await page.keyboard.press('Tab');
      order.push(await focused());
    }
    expect(order).toEqual([
      'product-mark',
      'History',
      'Help',
      'Close Panel',
      'text-button clear-button',
      'input-text',
      'persona',
      'button primary wide',
      'text-button brand',
      'text-button brand',
      'text-button brand replace-button',
      'text-button brand toggle',
      'result-text',
      'text-button sign-out',
    ]);

    await page.getByRole('button', { name: 'Sign Out' }).focus();
    const outline = await page.evaluate(() => getComputedStyle(document.activeElement!).outlineStyle);
    expect(outline).toBe('solid');
  });

  it('the help button tells whether its pop-over is open', async () => {
    const page = await panelWithResult();
    const help = page.getByRole('button', { name: 'Help' });
    expect(await help.getAttribute('aria-expanded')).toBe('false');
    await help.focus();
    await page.keyboard.press('Enter');
    expect(await help.getAttribute('aria-expanded')).toBe('true');
    expect(await page.locator(`#${await help.getAttribute('aria-controls')}`).innerText()).toMatch(/^How To Use/);
    await page.keyboard.press(' ');
    expect(await help.getAttribute('aria-expanded')).toBe('false');
  });

  it.each(['/', '/settings', '/billing'])('Escape hides the window on %s', async (hash) => {
    suite.ui = await suite.chromium.open({ storage: SIGNED_IN, hash, token: await account('esc@example.com') });
    await suite.ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await suite.ui.page.keyboard.press('Escape');
    await expect.poll(() => suite.ui!.calls('window.hide')).toHaveLength(1);
  });
});
