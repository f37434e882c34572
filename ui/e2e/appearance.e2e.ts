import { describe, expect, it } from 'vitest';
import type { OpenOptions, UiPage } from './browser';
import { account } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const PAGE_COLOUR = { dark: 'rgb(3, 7, 18)', light: 'rgb(249, 250, 251)' };
const chosen = (appearance: string) => JSON.stringify({ state: { appearance }, version: 0 });

declare global {
  interface Window {
    __frames: string[];
  }
}

/** Runs in the page: the colour of the page's background at each of its first frames. */
function recordFrames() {
  window.__frames = [];
  const record = () => {
    window.__frames.push(getComputedStyle(document.body ?? document.documentElement).backgroundColor);
    if (window.__frames.length < 30) requestAnimationFrame(record);
  };
  requestAnimationFrame(record);
}

const theme = (ui: UiPage) => ui.page.evaluate(() => document.documentElement.dataset.theme);
const colourOf = (ui: UiPage, selector: string) => ui.page.locator(selector).first().evaluate((element) => getComputedStyle(element).color);

async function open(options: OpenOptions): Promise<UiPage> {
  suite.ui = await suite.chromium.open({ storage: SIGNED_IN, initScript: recordFrames, ...options });
  return suite.ui;
}

describe('Appearance', () => {
  it.each([
    ['no choice', undefined, 'light', 'dark'],
    ['Dark', 'dark', 'light', 'dark'],
    ['Light', 'light', 'dark', 'light'],
    ['Same as the system', 'system', 'light', 'light'],
    ['Same as the system', 'system', 'dark', 'dark'],
  ] as const)('%s (stored %s), the system preferring %s: the %s look from the first frame on', async (_, appearance, colorScheme, look) => {
    const ui = await open({ media: { colorScheme }, entries: appearance ? { 'lucidra-appearance': chosen(appearance) } : {} });
    await expect.poll(() => ui.page.evaluate(() => window.__frames.length)).toBeGreaterThan(5);
    expect(new Set(await ui.page.evaluate(() => window.__frames))).toEqual(new Set([PAGE_COLOUR[look]]));
    expect(await theme(ui)).toBe(look);
  });

  it('a choice in the settings window changes both windows at once; "Same as the system" follows the system', async () => {
    const token = await account('looks@example.com');
    const panel = await open({ media: { colorScheme: 'dark' }, token });
    await panel.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    const settings = await suite.chromium.openBeside(panel, { hash: '/settings', token });
    await settings.page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    const select = settings.page.getByLabel('Appearance');
    await expect.poll(() => select.locator('option').allTextContents()).toEqual(['Dark', 'Light', 'Same as the system']);
    expect(await select.inputValue()).toBe('dark');

    await select.selectOption({ label: 'Light' });
    expect(await theme(settings)).toBe('light');
    await expect.poll(() => theme(panel)).toBe('light');

    await select.selectOption({ label: 'Same as the system' });
    await expect.poll(() => theme(panel)).toBe('dark');
    await panel.page.emulateMedia({ colorScheme: 'light' });
    await expect.poll(() => theme(panel)).toBe('light');
    expect(await panel.page.evaluate(() => localStorage.getItem('lucidra-appearance'))).toBe(chosen('system'));
  });

  it.each([
    ['dark', 'rgb(75, 85, 99)', 'rgb(156, 163, 175)'],
    ['light', 'rgb(107, 114, 128)', 'rgb(75, 85, 99)'],
  ] as const)('the %s look brings its faint texts up when the system asks for more contrast', async (appearance, usual, more) => {
    const entries = { 'lucidra-appearance': chosen(appearance) };
    expect(await colourOf(await open({ entries }), '.welcome-footnote')).toBe(usual);
    expect(await colourOf(await open({ entries, media: { contrast: 'more' } }), '.welcome-footnote')).toBe(more);
  });

  it('forced colours: the system palette stands over the dark look', async () => {
    const ui = await open({ media: { forcedColors: 'active' } });
    expect(await ui.page.evaluate(() => getComputedStyle(document.body).backgroundColor)).not.toBe(PAGE_COLOUR.dark);
  });
});
