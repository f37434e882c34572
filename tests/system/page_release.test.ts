// The panel hidden for long lets its page go: its web process ends, and the page comes back as
// the user left it when the panel is next shown, by the tray, the shortcut or a sign-in link. The
// ten minutes are shortened here through the program's test setting.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay, type Display } from './harness/display.ts';
import { EntryWindow, startWindowManager } from './harness/otherProgram.ts';
import { childrenNamed, run, waitFor } from './harness/processes.ts';
import { Program } from './harness/program.ts';
import { exchangedTokens, SERVICE, signInToken } from './harness/service.ts';
import { StatusNotifierWatcher, type TrayItem } from './harness/statusNotifier.ts';

const RELEASE_AFTER_MS = 2000;
const TEXT = [
  'The committee will convene subsequently to deliberate on the aforementioned proposal.',
  'Participants are requested to familiarise themselves with the documentation prior to the meeting.',
  'Notwithstanding the foregoing, attendance is not obligatory for members of the subcommittee.',
].join(' ');

let display: Display;
let wm: { close: () => Promise<void> };
let service: Awaited<ReturnType<typeof startService>>;
let watcher: StatusNotifierWatcher;
let program: Program;
let tray: TrayItem;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lucidra-release-'));

const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
const webProcesses = () => childrenNamed(program.process.child.pid!, 'WebKitWebProcess');
const log = async () =>
  (await (await fetch(`${SERVICE}/__control/log`)).json()) as Array<{ method: string; path: string }>;
const updateChecks = async () => (await log()).filter((entry) => entry.path.endsWith('/latest.json')).length;

// What the panel shows, as the user would read it.
const panelState = () =>
  page<{ hash: string; search: string; persona: string; input: string; result: string | null; scrollTop: number; welcome: boolean }>(
    `return { hash: location.hash, search: location.search,
      persona: document.querySelector('#persona')?.value,
      input: document.querySelector('textarea')?.value,
      result: document.querySelector('.result-text')?.textContent ?? null,
      scrollTop: document.querySelector('.panel-body')?.scrollTop,
      welcome: !!document.querySelector('.welcome') || [...document.querySelectorAll('button')].some((b) => b.textContent.includes('Open Lucidra Now')) }`,
  );

before(async () => {
  display = await startDisplay();
  wm = await startWindowManager(display);
  service = await startService({ apiPort: 8787, releasePort: 8788 });
  // The release host's authority is trusted, so that the update check reaches it and is counted.
  const trustFile = path.join(scratch, 'release-ca.pem');
  fs.writeFileSync(trustFile, await (await fetch(`${SERVICE}/__control/ca`)).text());
  watcher = await StatusNotifierWatcher.start();
  program = await Program.launch(display, {
    env: { LUCIDRA_TEST_PAGE_RELEASE_MS: String(RELEASE_AFTER_MS), SSL_CERT_FILE: trustFile },
  });
  tray = await waitFor('the tray item', () => watcher.itemOf(program.process.child.pid!));
});

after(async () => {
  await program?.stop();
  watcher?.close();
  await service?.stop();
  await wm?.close();
  await display?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Hides the panel from its page, and waits until its web process has ended.
async function hideAndLetGo(): Promise<void> {
  // Clicked from the page: a driver click would wait for the hidden window to answer.
  await page('document.querySelector(\'button[aria-label="Close Panel"]\').click()');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
  await waitFor('the web process to end', async () => webProcesses().length === 0);
}

async function afterShow(): Promise<void> {
  await waitFor('the panel to show', panelVisible);
  await waitFor('a session on the page that came back', async () => {
    await program.newDriverSession();
    return true;
  });
}

test('let go while hidden, the panel comes back by the tray on its route, with its persona, text, result and scroll place', async () => {
  await program.driver.click('button.button.primary'); // "Open Lucidra Now"
  const token = await signInToken('release@example.com');
  await program.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
  await waitFor('the persona list', () => page<boolean>('return document.querySelectorAll("#persona option").length > 1 && !document.querySelector("#persona").disabled'));
  await page(`const box = document.querySelector('textarea');
    box.value = arguments[0];
    box.dispatchEvent(new Event('input', { bubbles: true }));
    const select = document.querySelector('#persona');
    select.value = 'students';
    select.dispatchEvent(new Event('change', { bubbles: true }));`, TEXT);
  await program.driver.click('button.button.primary.wide'); // Simplify
  await waitFor('the result', () => page<boolean>('return !!document.querySelector(".result-text")?.textContent'));
  // The panel at its smallest, scrolled to the end of its result.
  const [id] = await program.x.windowsNamed('Lucidra');
  await run('xdotool', ['windowsize', id, '380', '500'], program.env);
  await waitFor('the panel to scroll', () =>
    page<boolean>('const body = document.querySelector(".panel-body"); body.scrollTop = body.scrollHeight; return body.scrollTop > 0'),
  );
  const before = await panelState();
  assert.equal(before.input, TEXT);
  const checks = await updateChecks();
  assert.equal(checks, 1, 'the start checked for an update once');

  await hideAndLetGo();
  assert.match(program.output(), /window main let its page go while hidden/);
  await new Promise((r) => setTimeout(r, 500));
  assert.deepEqual(webProcesses(), [], 'no web process loads again by itself');

  await tray.click('Open Panel');
  await afterShow();
  await waitFor('the result again', () => page<boolean>('return !!document.querySelector(".result-text")'));
  // The scroll place is put back once the parts that load with the result have made room for it.
  await waitFor('the scroll place', async () => (await panelState()).scrollTop === before.scrollTop).catch(() => undefined);
  assert.deepEqual(await panelState(), { ...before, search: '' });
  assert.equal(await updateChecks(), checks, 'no second update check');
  assert.doesNotMatch(program.output(), /lost its web process/, 'no reload as after a crash');
});

test('a shortcut press while the page is away shows the panel once, with the focus and the selected words', async () => {
  await hideAndLetGo();
  const entry = await EntryWindow.open(display, 'Release Entry', 'We must utilize the aforementioned methodology today.');
  try {
    await entry.selectWords(program.x, 2, 4);
    await program.x.key('ctrl+shift+a');
    await afterShow();
    // The host shows the panel before the page that comes back hears the press; the page still
    // takes the focus for it, and the fill that follows reads the words selected in the entry.
    const selected = ' utilize the aforementioned methodology';
    await waitFor('the selected words in the text box', async () => (await panelState()).input === selected);
    assert.equal(await page<string | null>('return document.querySelector(".fill-source")?.textContent ?? null'), 'From your selection');
    const [panel] = await program.x.windowsNamed('Lucidra');
    assert.equal((await run('xdotool', ['getactivewindow'], program.env)).trim(), panel, 'the panel has the focus');
    // Shown once, not shown and hidden again by a press handed over twice.
    await new Promise((r) => setTimeout(r, 1500));
    assert.ok(await panelVisible(), 'the panel stays shown');
    assert.equal((await panelState()).input, selected);
  } finally {
    await entry.close();
  }
  // The grab came through the release: the next press hides the panel.
  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to show', panelVisible);
});

test('a sign-in link while the page is away reaches the page that comes back, once', async () => {
  await hideAndLetGo();
  const token = await signInToken('release-link@example.com');
  const second = await program.launchAgain([`lucidra://auth/callback?token=${token}`]);
  assert.equal(second.code, 0, second.output);
  await afterShow();
  await waitFor('the token exchange', async () => (await exchangedTokens()).includes(token));
  await new Promise((r) => setTimeout(r, 1000));
  assert.deepEqual((await exchangedTokens()).filter((sent) => sent === token), [token]);
  assert.equal((await panelState()).hash, '#/', 'signed in, on the panel');
});

test('the tray\'s Account while the page is away opens the account screen of the page that comes back', async () => {
  await hideAndLetGo();
  await tray.click('Account');
  await afterShow();
  await waitFor('the account screen', async () => (await panelState()).hash === '#/account');
  assert.equal(await page<string>('return document.querySelector("h1")?.textContent'), 'Account');
});
