// "Start Lucidra when I sign in" in the real settings window: the XDG autostart entry written
// and removed, a failure shown, and the operations refused to the panel.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { executable, Program } from './harness/program.ts';
import { run, waitFor } from './harness/processes.ts';

let display: Display;
let program: Program;
let mainHandle: string;

before(async () => {
  display = await startDisplay();
  program = await Program.launch(display);
  [mainHandle] = await program.driver.windowHandles();
});

after(async () => {
  await program?.stop();
  await display?.close();
});

const autostartFolder = () => path.join(program.folders.config, 'autostart');
const entryFile = () => path.join(autostartFolder(), 'com.brennoc.lucidra-desktop.desktop');
const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const checkbox = () =>
  page<{ checked: boolean; disabled: boolean } | null>(
    'const box = document.querySelector("[data-testid=autostart] .check-row input"); return box && { checked: box.checked, disabled: box.disabled };',
  );
const shownError = () => page<string | null>('return document.querySelector("[data-testid=autostart] .check-row + .error-box")?.textContent ?? null');

test('the panel may not read or change the autostart entry', async () => {
  for (const [cmd, args] of [['autostart.is_enabled', {}], ['autostart.set', { enabled: true }]] as const) {
    assert.deepEqual(await program.call(cmd, args), { ok: false, error: `Command ${cmd} not allowed by ACL` });
  }
  assert.ok(!fs.existsSync(entryFile()));
});

test('the settings window writes the entry when the box is ticked and removes it when cleared', async () => {
  // Signed in as far as the page knows, so the settings screen is reached without the service.
  await page('localStorage.setItem("lucidra-store", JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 }))');
  await program.openSettings();
  await page('[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Open Lucidra Now")).click()');
  await waitFor('the choice, off by default', async () => {
    const box = await checkbox();
    return box !== null && !box.disabled && !box.checked;
  });
  assert.equal(
    await page('return document.querySelector("[data-testid=autostart] .check-row").textContent.trim()'),
    'Start Lucidra when I sign in',
  );

  await program.driver.click('[data-testid=autostart] .check-row input');
  await waitFor('the entry', async () => fs.existsSync(entryFile()));
  const entry = fs.readFileSync(entryFile(), 'utf8');
  assert.match(entry, /^\[Desktop Entry\]\nType=Application\n/);
  assert.ok(entry.includes(`\nExec=${fs.realpathSync(executable)} --in-tray\n`), entry);
  await run('desktop-file-validate', [entryFile()]);
  await waitFor('the box ticked', async () => (await checkbox())?.checked === true);
  assert.deepEqual(await program.call('autostart.is_enabled'), { ok: true, value: true });

  await program.driver.click('[data-testid=autostart] .check-row input');
  await waitFor('the entry removed', async () => !fs.existsSync(entryFile()));
  await waitFor('the box cleared', async () => (await checkbox())?.checked === false);
  assert.equal(await shownError(), null);
});

test('a failure to write the entry is shown and the box stays clear', async () => {
  // A file where the autostart folder belongs: the entry cannot be written, even by root.
  fs.rmSync(autostartFolder(), { recursive: true, force: true });
  fs.writeFileSync(autostartFolder(), '');
  try {
    await program.driver.click('[data-testid=autostart] .check-row input');
    const error = await waitFor('the error', async () => (await shownError()) ?? undefined);
    assert.match(error, /autostart/);
    assert.deepEqual(await checkbox(), { checked: false, disabled: false });
  } finally {
    fs.rmSync(autostartFolder());
    await program.driver.switchTo(mainHandle);
  }
});
