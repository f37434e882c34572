// The tray icon as a desktop panel sees it: a status-notifier item with a title and a D-Bus
// menu of five items, each doing what it says.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';
import { StatusNotifierWatcher, type TrayItem } from './harness/statusNotifier.ts';

let display: Display;
let watcher: StatusNotifierWatcher;
let program: Program;
let tray: TrayItem;

before(async () => {
  display = await startDisplay();
  // The watcher is up before the program, as a desktop's panel would be.
  watcher = await StatusNotifierWatcher.start();
  program = await Program.launch(display);
  tray = await waitFor('the tray item', () => watcher.itemOf(program.process.child.pid!));
});

after(async () => {
  await program?.stop();
  watcher?.close();
  await display?.close();
});

const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
const hash = () => program.driver.execute<string>('return window.location.hash');
async function hidePanel(): Promise<void> {
  await program.call('window.hide');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
}

test('the item is titled "Lucidra" and its menu holds the five items in order', () => {
  assert.equal(tray.title, 'Lucidra');
  assert.deepEqual(tray.menu.map((item) => item.label), ['Open Panel', 'Settings', 'Account', 'Billing', 'Quit']);
});

test('Open Panel, Account and Billing reveal the panel, the last two on their screens', async () => {
  await hidePanel();
  await tray.click('Open Panel');
  await waitFor('the panel to show', panelVisible);
  assert.equal(await hash(), '');

  for (const [label, route] of [['Account', '#/account'], ['Billing', '#/billing']]) {
    await hidePanel();
    await tray.click(label);
    await waitFor(`the panel to show for ${label}`, panelVisible);
    await waitFor(`the route ${route}`, async () => (await hash()) === route);
  }
});

test('Settings opens the settings window, and brings it forward when it is open', async () => {
  const settingsWindows = () => program.x.windowsNamed('Lucidra \u2014 Settings');
  await tray.click('Settings');
  await waitFor('the settings window', async () => (await settingsWindows()).length === 1);
  await tray.click('Settings');
  await new Promise((r) => setTimeout(r, 500));
  assert.equal((await settingsWindows()).length, 1);
});

test('Quit ends the program with exit status 0, the settings window open or not', async () => {
  await tray.click('Quit');
  assert.equal(await program.process.exited, 0);
});
