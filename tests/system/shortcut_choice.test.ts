// The user's own shortcut in the real program: recorded on the settings screen, registered by the
// panel's page and only then saved; one that another X client holds is refused with the old one
// kept; the choice holds after a restart.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { EntryWindow } from './harness/otherProgram.ts';
import { waitFor } from './harness/processes.ts';
import { Program } from './harness/program.ts';

let display: Display;
let program: Program;

before(async () => {
  display = await startDisplay();
  program = await Program.launch(display);
  // Signed in as far as the page knows, so the panel, which holds the shortcut, is reached.
  await program.markSignedIn();
  await waitFor('the panel page', () => page<boolean>('return !!document.querySelector("textarea")'));
});

after(async () => {
  await program?.stop();
  await display?.close();
});

const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
const savedShortcut = () => JSON.parse(fs.readFileSync(path.join(program.folders.config, 'lucidra-desktop', 'config.json'), 'utf8')).shortcut;
const shownShortcut = () => page<string | null>('return document.querySelector("[data-testid=shortcut-trigger]")?.textContent ?? null');
const message = () => page<string | null>('return document.querySelector(".shortcut-record + .error-box")?.textContent ?? null');

async function openPanel(): Promise<void> {
  await program.dismissWelcome();
  await waitFor('the panel page', () => page<boolean>('return !!document.querySelector("textarea")'));
}

// Presses `keys` and checks that the panel's visibility flips, or stays when `flips` is false.
async function pressAndSee(keys: string, flips: boolean): Promise<void> {
  const before = await panelVisible();
  await program.x.key(keys);
  if (flips) await waitFor(`${keys} to flip the panel`, async () => (await panelVisible()) !== before);
  else {
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(await panelVisible(), before, `${keys} leaves the panel as it was`);
  }
}

// Records a key press on the settings screen's shortcut button, as the user would.
async function record(key: string, code: string, mods: { ctrlKey?: boolean; altKey?: boolean }): Promise<void> {
  await page('document.querySelector(".shortcut-record").click()');
  await waitFor('recording', () => page<boolean>('return document.querySelector(".shortcut-record").textContent === "Press the New Shortcut..."'));
  await page('document.querySelector(".shortcut-record").dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, ...arguments[0] }))', { key, code, ...mods });
}

test('a new shortcut works at once, the old one is released, and the choice is saved', async () => {
  await program.openSettings();
  await program.dismissWelcome();
  await waitFor('the current shortcut', async () => (await shownShortcut()) === 'Ctrl+Shift+A');

  await record('k', 'KeyK', { ctrlKey: true, altKey: true });
  await waitFor('the new shortcut shown', async () => (await shownShortcut()) === 'Ctrl+Alt+K');
  assert.equal(savedShortcut(), 'Ctrl+Alt+K');
  await pressAndSee('ctrl+alt+k', true);
  await pressAndSee('ctrl+shift+a', false);
  await pressAndSee('ctrl+alt+k', true);
});

test('a shortcut that is no shortcut, or that another program holds, is refused and the old one stays', async () => {
  const grabber = await EntryWindow.open(display, 'Grabber', 'holds Ctrl+Alt+J', 'j');
  try {
    await record('j', 'KeyJ', { ctrlKey: true, altKey: true });
    await waitFor('the refusal', async () => (await message()) === 'cannot register Ctrl+Alt+J: the key combination is taken by another program. Your shortcut stays Ctrl+Alt+K.');
    await record('j', 'KeyJ', {});
    await waitFor('the refusal', async () => (await message())?.startsWith('A shortcut needs Ctrl, Alt or Super') || undefined);
    assert.equal(await shownShortcut(), 'Ctrl+Alt+K');
    assert.equal(savedShortcut(), 'Ctrl+Alt+K');
    await pressAndSee('ctrl+alt+k', true);
  } finally {
    await grabber.close();
  }
});

test('the chosen shortcut holds after a restart, and the welcome screen names it', async () => {
  const folders = program.folders;
  // Another client keeps the display up: Xvfb resets when its last client leaves.
  const bystander = await EntryWindow.open(display, 'Bystander', 'keeps the display');
  try {
    await program.stop();
    program = await Program.launch(display, { folders });
  } finally {
    await bystander.close();
  }
  await waitFor('the welcome screen to name the shortcut', () =>
    page<boolean>('return document.querySelector(".welcome-footnote")?.textContent.endsWith("with Ctrl+Alt+K")'),
  );
  await openPanel();
  await pressAndSee('ctrl+alt+k', true);
  await pressAndSee('ctrl+alt+k', true);
});
