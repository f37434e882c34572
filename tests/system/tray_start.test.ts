// The start at sign-in: with the autostart argument the program waits in the tray, its panel
// never mapped, while the tray and the shortcut work.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { waitFor } from './harness/processes.ts';
import { Program } from './harness/program.ts';
import { StatusNotifierWatcher } from './harness/statusNotifier.ts';

let display: Display;
let watcher: StatusNotifierWatcher;
let program: Program;

before(async () => {
  display = await startDisplay();
  watcher = await StatusNotifierWatcher.start();
});

after(async () => {
  await program?.stop();
  watcher?.close();
  await display?.close();
});

const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;

test('a start with the autostart argument maps no panel, and the tray and the shortcut work', async () => {
  program = await Program.launch(display, { args: ['--in-tray'], shown: false });
  const tray = await waitFor('the tray item', () => watcher.itemOf(program.process.child.pid!));
  // Signed in as far as the page knows, so that the panel's route, which holds the shortcut, is
  // reached; the page loads again in the still hidden window.
  await program.driver.execute('localStorage.setItem("lucidra-store", JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 })); setTimeout(() => location.reload(), 0)');
  await waitFor('the panel page behind the hidden window', () => program.driver.execute<boolean>('return !!document.querySelector("textarea")'));
  assert.equal(await panelVisible(), false);

  await program.x.key('ctrl+shift+a');
  await waitFor('the shortcut to show the panel', panelVisible);
  await program.x.key('ctrl+shift+a');
  await waitFor('the shortcut to hide the panel', async () => !(await panelVisible()));
  await tray.click('Open Panel');
  await waitFor('the tray to show the panel', panelVisible);
});
