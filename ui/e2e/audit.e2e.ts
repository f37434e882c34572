import AxeBuilder from '@axe-core/playwright';
import type { AxeResults } from 'axe-core';
import { afterAll, describe, expect, it } from 'vitest';
import type { OpenOptions, UiPage } from './browser';
import { speechWithAVoice } from './fakeSpeech';
import { account } from './service';
import { browserSuite } from './suite';

// The accessibility audit: every screen at its window's smallest size, in each look, also with
// the largest text and Wide spacing.

const suite = browserSuite();

const MAIN = { width: 380, height: 500 };
const SETTINGS = { width: 380, height: 320 };
const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const SIGNED_OUT = JSON.stringify({ state: { hasSeenWelcome: true }, version: 0 });
const COPIED = 'The committee will convene subsequently to deliberate on the aforementioned proposal.';
const HISTORY = JSON.stringify({
  state: { keep: true, entries: [{ id: 'a', time: Date.UTC(2026, 11, 1, 9), persona: 'plain-english', original: COPIED, rewrite: 'The group will meet to talk about the plan.' }] },
  version: 0,
});
const UPDATE = { rid: 1, currentVersion: '1.0.0', version: '1.0.1', date: null, body: null };

const BASE_LOOKS: Record<string, OpenOptions> = {
  dark: {},
  light: { entries: { 'lucidra-appearance': JSON.stringify({ state: { appearance: 'light' }, version: 0 }) } },
  'more contrast': { media: { contrast: 'more' } },
  'light, more contrast': { entries: { 'lucidra-appearance': JSON.stringify({ state: { appearance: 'light' }, version: 0 }) }, media: { contrast: 'more' } },
};
// Each look again with the largest text and Wide spacing.
const LARGEST = { 'lucidra-reading': JSON.stringify({ state: { textSize: 200, spacing: 'wide', font: 'system', markHard: true }, version: 0 }) };
const LOOKS: Record<string, OpenOptions> = Object.fromEntries(
  Object.entries(BASE_LOOKS).flatMap(([name, look]) => [
    [name, look],
    [`${name}, 200 % and Wide`, { ...look, entries: { ...look.entries, ...LARGEST } }],
  ]),
);

// The faint texts of the dark look's palette, below WCAG AA on its dark surfaces: the only
// contrast the dark look may fail. More contrast and the light look bring them up.
const FAINT_TEXTS: Record<string, string> = {
  '.faint': 'the hints beside the labels ("(Auto-Populated, Typed, or Pasted)", "(Select a Persona for Simplification)", "(Review and Copy or Change Persona)")',
  '.counter': 'the character counter',
  '.usage': 'the usage line under Simplify',
  '.muted': 'the muted limit on the billing screen',
  '.persona-description': 'the persona description under the picker',
  '.help-muted, .help-note': 'the notes of the help pop-over',
  '.clear-button': '"Clear"',
  '.sign-out': '"Sign Out" at the foot of the panel',
  '.icon-button, .close-button': 'the header’s "?", "×" and History signs',
  '.signin-note': 'the note under "Sign In with Browser"',
  '.welcome-footnote': 'the welcome screen’s last line',
};

// Rules that find nothing to check on any screen, and why.
const NO_TABLES = 'no screen has a table';
const NO_SUCH_ROLE = 'every control is a native element; no element carries this ARIA role';
const NO_MEDIA = 'no screen plays audio or video';
const NO_FRAMES = 'no screen has a frame';
const NOT_APPLICABLE: Record<string, string> = {
  accesskeys: 'no element has an access key',
  'area-alt': 'no image maps',
  'server-side-image-map': 'no image maps',
  'aria-braille-equivalent': 'no braille labels',
  'aria-command-name': NO_SUCH_ROLE,
  'aria-dialog-name': NO_SUCH_ROLE,
  'aria-input-field-name': NO_SUCH_ROLE,
  'aria-meter-name': NO_SUCH_ROLE,
  'aria-tab-name': NO_SUCH_ROLE,
  'aria-text': NO_SUCH_ROLE,
  'aria-toggle-field-name': NO_SUCH_ROLE,
  'aria-tooltip-name': NO_SUCH_ROLE,
  'aria-treeitem-name': NO_SUCH_ROLE,
  'aria-required-children': 'no composite ARIA roles',
  'aria-required-parent': 'no composite ARIA roles',
  'autocomplete-valid': 'no field asks for personal data to fill in',
  'avoid-inline-spacing': 'no inline text spacing',
  blink: 'no blink elements',
  marquee: 'no marquee elements',
  bypass: 'each screen is one block with no navigation to skip: there are no links',
  'skip-link': 'no skip links, as there is no navigation to skip',
  'definition-list': 'no definition lists',
  dlitem: 'no definition lists',
  'empty-table-header': NO_TABLES,
  'scope-attr-valid': NO_TABLES,
  'table-duplicate-name': NO_TABLES,
  'td-headers-attr': NO_TABLES,
  'th-has-data-cells': NO_TABLES,
  'frame-focusable-content': NO_FRAMES,
  'frame-tested': NO_FRAMES,
  'frame-title': NO_FRAMES,
  'frame-title-unique': NO_FRAMES,
  'html-xml-lang-mismatch': 'the page is HTML, without xml:lang',
  'valid-lang': 'no part of a screen declares another language than the page',
  'input-button-name': 'buttons are button elements, not inputs',
  'input-image-alt': 'no image inputs',
  'landmark-banner-is-top-level': 'the headers sit inside each screen’s main, so none is a banner landmark',
  'landmark-contentinfo-is-top-level': 'the panel’s footer sits inside its main, so it is no content-info landmark',
  'link-in-text-block': 'no links: every action is a button',
  'link-name': 'no links: every action is a button',
  'meta-refresh': 'the page never refreshes itself',
  'no-autoplay-audio': NO_MEDIA,
  'video-caption': NO_MEDIA,
  'object-alt': 'no object elements',
  'role-img-alt': 'images are img elements with alt text; drawn signs are hidden from screen readers',
  'svg-img-alt': 'drawn signs are hidden from screen readers beside their button’s name',
  'summary-name': 'no details elements',
};

const enter = (ui: UiPage) => ui.page.getByRole('button', { name: 'Open Lucidra Now' }).click();

/** Each screen, opened and brought to its fullest state. */
const SCREENS: Record<string, (look: OpenOptions) => Promise<UiPage>> = {
  welcome: (look) => suite.chromium.open({ ...look, viewport: MAIN }),
  'sign-in': async (look) => {
    const ui = await suite.chromium.open({ ...look, viewport: MAIN, storage: SIGNED_OUT });
    await enter(ui);
    return ui;
  },
  'panel, with the changes shown and then help': async (look) => {
    const ui = await suite.chromium.open({ ...look, viewport: MAIN, storage: SIGNED_IN, token: await account('audit@example.com', { usage: 2 }), clipboard: COPIED });
    await enter(ui);
    await expect.poll(() => ui.page.getByRole('textbox').inputValue()).toBe(COPIED);
    await expect.poll(() => ui.page.getByLabel('Simplify for...').isEnabled()).toBe(true);
    await ui.page.getByRole('button', { name: 'Simplify' }).click();
    await ui.page.getByRole('button', { name: 'Show changes' }).click();
    await expect.poll(() => ui.page.locator('.result-text ins').count()).toBeGreaterThan(0);
    return ui;
  },
  'panel, reading the result aloud': async (look) => {
    const ui = await suite.chromium.open({ ...look, viewport: MAIN, storage: SIGNED_IN, token: await account('audit-listen@example.com'), clipboard: COPIED, initScript: speechWithAVoice });
    await enter(ui);
    await expect.poll(() => ui.page.getByRole('textbox').inputValue()).toBe(COPIED);
    await ui.page.getByRole('button', { name: 'Simplify' }).click();
    await ui.page.getByRole('button', { name: 'Listen to the result' }).click();
    await expect.poll(() => ui.page.getByRole('button', { name: 'Pause reading' }).count()).toBe(1);
    await expect.poll(() => ui.page.evaluate(() => CSS.highlights.get('listen-sentence')?.size ?? 0)).toBe(1);
    return ui;
  },
  history: async (look) => {
    const ui = await suite.chromium.open({ ...look, viewport: MAIN, storage: SIGNED_IN, token: 'desk', hash: '/history', entries: { ...look.entries, 'lucidra-history': HISTORY } });
    await enter(ui);
    await expect.poll(() => ui.page.locator('.history-entry').count()).toBe(1);
    return ui;
  },
  account: async (look) => {
    const ui = await suite.chromium.open({ ...look, viewport: MAIN, storage: SIGNED_IN, token: 'desk', hash: '/account' });
    await enter(ui);
    return ui;
  },
  billing: async (look) => {
    const ui = await suite.chromium.open({ ...look, viewport: MAIN, storage: SIGNED_IN, token: await account('audit-pro@example.com', { plan: 'pro', usage: 12 }), hash: '/billing' });
    await enter(ui);
    await expect.poll(() => ui.page.getByText('Manage Subscription').count()).toBe(1);
    return ui;
  },
  update: async (look) => {
    const ui = await suite.chromium.open({ ...look, viewport: MAIN, update: UPDATE });
    await expect.poll(() => ui.page.getByText('Downloading v1.0.1...').count()).toBe(1);
    return ui;
  },
  settings: async (look) => {
    const ui = await suite.chromium.open({ ...look, viewport: SETTINGS, storage: SIGNED_IN, token: 'desk', hash: '/settings' });
    await enter(ui);
    await expect.poll(() => ui.page.getByLabel('Default Persona').locator('option').count()).toBeGreaterThan(1);
    return ui;
  },
};

/** Whether an element found by axe is one of the faint texts or stands inside one. */
const isFaint = (ui: UiPage, target: string) =>
  ui.page.evaluate(([selector, faint]) => document.querySelector(selector)?.closest(faint) != null, [target, Object.keys(FAINT_TEXTS).join(', ')] as const);

const applied = new Set<string>();
const inapplicable = new Set<string>();
afterAll(() => {
  const never = [...inapplicable].filter((rule) => !applied.has(rule)).sort();
  console.log(`Rules that apply to no screen:\n${never.map((rule) => `  ${rule}: ${NOT_APPLICABLE[rule] ?? '(no reason given)'}`).join('\n')}`);
  expect(never).toEqual(Object.keys(NOT_APPLICABLE).sort());
});

/** Scrolls every part that scrolls to its end. */
const scrollToEnd = (ui: UiPage) =>
  ui.page.evaluate(() => document.querySelectorAll('*').forEach((element) => (element.scrollTop = element.scrollHeight)));

/**
 * The audit of a screen as it opens, again scrolled to its end (axe leaves out what a scrolling
 * part hides), and of the help pop-over on its own where the screen has one (over the panel,
 * it hides what axe would need to see behind it).
 */
async function audit(ui: UiPage): Promise<AxeResults[]> {
  const results = [await new AxeBuilder({ page: ui.page }).analyze()];
  await scrollToEnd(ui);
  results.push(await new AxeBuilder({ page: ui.page }).analyze());
  const help = ui.page.getByRole('button', { name: 'Help' });
  if ((await help.count()) > 0) {
    await help.click();
    results.push(await new AxeBuilder({ page: ui.page }).include('.help-popover').analyze());
  }
  return results;
}

describe.each(Object.keys(LOOKS))('the %s look', (look) => {
  it.each(Object.keys(SCREENS))('%s: no violations', async (screen) => {
    const ui = (suite.ui = await SCREENS[screen](LOOKS[look]));
    const runs = await audit(ui);
    const results = {
      passes: [...new Set(runs.flatMap((run) => run.passes.map((rule) => rule.id)))],
      violations: runs.flatMap((run) => run.violations),
      incomplete: runs.flatMap((run) => run.incomplete),
    };
    for (const run of runs) {
      [...run.passes, ...run.violations, ...run.incomplete].forEach((rule) => applied.add(rule.id));
      run.inapplicable.forEach((rule) => inapplicable.add(rule.id));
    }

    const found: string[] = [];
    const faint: string[] = [];
    for (const rule of results.violations) {
      for (const node of rule.nodes) {
        const target = String(node.target[0]);
        if (look.startsWith('dark') && rule.id === 'color-contrast' && (await isFaint(ui, target))) {
          if (!faint.includes(target)) faint.push(target);
        } else found.push(`${rule.id} ${target}: ${node.failureSummary?.replace(/\s+/g, ' ')}`);
      }
    }
    const incomplete = results.incomplete.map((rule) => `${rule.id} (${rule.nodes.length})`);
    console.log(
      `audit ${look} / ${screen}: ${results.passes.length} rules pass; faint texts below AA: ${faint.join(', ') || 'none'}; ` +
        `left to a person: ${incomplete.join(', ') || 'nothing'}; other violations: ${found.length}`,
    );
    expect(found).toEqual([]);
  });
});
