// The selection fill in the real program under a window manager: words selected in a GTK entry,
// with other text on the clipboard, fill the panel when the shortcut opens it, and Replace puts
// the rewrite in place of exactly those words; a selection left in a program the user is not in,
// or the setting turned off, leaves the clipboard fill.
import assert from 'node:assert/strict';
import { after, before, beforeEach, test } from 'node:test';
import type { Display } from './harness/display.ts';
import { EntryWindow } from './harness/otherProgram.ts';
import { waitFor } from './harness/processes.ts';
import type { Program } from './harness/program.ts';
import { startSignedInDesk, type Desk } from './harness/signedIn.ts';

const ON_CLIPBOARD = 'Text the user copied earlier, left alone on the clipboard.';

let display: Display;
let program: Program;
let desk: Desk;

before(async () => {
  desk = await startSignedInDesk('selection-fill@example.com');
  ({ display, program } = desk);
});

after(async () => {
  await desk?.close();
});

beforeEach(async () => {
  await page('localStorage.removeItem("lucidra-selection-fill")');
  await program.x.setClipboard(ON_CLIPBOARD);
});

const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
const boxText = () => page<string>('return document.querySelector("textarea").value');
const sourceLine = () => page<string | null>('return document.querySelector(".fill-source")?.textContent ?? null');

async function hidePanel(): Promise<void> {
  await page('document.querySelector(\'button[aria-label="Close Panel"]\').click()');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
}

// Empties the text box, opens the panel with the shortcut and waits for the fill that shows
// `expected`.
async function shortcutFill(expected: string): Promise<void> {
  await page('document.querySelector(".clear-button")?.click()');
  await waitFor('the text box empty', async () => (await boxText()) === '');
  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to show', panelVisible);
  await waitFor(`the text box to hold ${JSON.stringify(expected)}`, async () => (await boxText()) === expected);
}

test('the shortcut fills the panel with the selected words, the clipboard stays, and Replace puts the rewrite in their place', async () => {
  const entry = await EntryWindow.open(display, 'Selection Entry', 'We must utilize the aforementioned methodology today.');
  try {
    await entry.selectWords(program.x, 2, 4);
    const selected = ' utilize the aforementioned methodology';
    await shortcutFill(selected);
    assert.equal(await sourceLine(), 'From your selection');
    assert.equal(await program.x.clipboard(), ON_CLIPBOARD);

    await page('document.querySelector("button.button.primary.wide").click()');
    const rewrite = await waitFor('the rewrite', async () => {
      const shown = await page<string | null>('return document.querySelector(".result-text")?.textContent || null');
      return shown && shown !== selected ? shown : undefined;
    });
    await page('document.querySelector(".replace-button").click()');
    const expected = `We must${rewrite} today.`;
    await waitFor('the rewrite in place of the selected words', async () => entry.text() === expected, 10000).catch(() => {
      throw new Error(`entry: ${entry.text()}`);
    });
    await waitFor('the clipboard as it was', async () => (await program.x.clipboard()) === ON_CLIPBOARD, 10000);
    assert.equal(await panelVisible(), false);
  } finally {
    await entry.close();
  }
});

test('a selection left in a program the user is not in, or the setting off, leaves the clipboard fill', async (t) => {
  const active = await EntryWindow.open(display, 'Active Entry', 'Nothing selected here now.');
  const other = await EntryWindow.open(display, 'Other Entry', 'Participants must utilize the facilities.');
  try {
    await t.test('the selection is in a second, inactive client', async () => {
      await other.selectWords(program.x, 0, 3);
      await program.x.mouse(['windowactivate', '--sync', active.id]);
      await shortcutFill(ON_CLIPBOARD);
      assert.equal(await sourceLine(), 'From the clipboard');
      await hidePanel();
    });
    await t.test('"Use the selected text" is off', async () => {
      await page('localStorage.setItem("lucidra-selection-fill", JSON.stringify({ state: { useSelection: false }, version: 0 }))');
      await other.selectWords(program.x, 0, 3);
      await shortcutFill(ON_CLIPBOARD);
      assert.equal(await sourceLine(), null);
      await hidePanel();
    });
  } finally {
    await other.close();
    await active.close();
  }
});
