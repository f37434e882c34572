// A window whose web process ends (crash, out-of-memory kill) gets its page back in a new
// process, and keeps being shown or hidden, its size and its place.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { Program } from './harness/program.ts';
import { childrenNamed, waitFor } from './harness/processes.ts';

let display: Display;
let program: Program;

before(async () => {
  display = await startDisplay();
  program = await Program.launch(display);
});

after(async () => {
  await program?.stop();
  await display?.close();
});

const webProcesses = () => childrenNamed(program.process.child.pid!, 'WebKitWebProcess');

// Kills the panel's web process and waits until a fresh page answers over the bridge.
async function killWebProcessAndWaitForPage(): Promise<void> {
  await program.driver.execute('window.__beforeKill = true');
  const killed = webProcesses();
  assert.ok(killed.length > 0, 'the panel has a web process');
  for (const pid of killed) process.kill(pid, 'SIGKILL');
  await waitFor('a new web process', async () => webProcesses().some((pid) => !killed.includes(pid)));
  // The WebDriver session ended with the process: a new one sees the new page.
  await waitFor('a session on the new page', async () => {
    await program.newDriverSession();
    return true;
  });
  await waitFor('the page to show its screen', () =>
    program.driver.execute<boolean>('return !!document.getElementById("root")?.firstChild'),
  );
  assert.equal(await program.driver.execute('return window.__beforeKill ?? null'), null, 'a fresh page');
  assert.deepEqual(await program.call('app.version'), { ok: true, value: '1.0.0' });
}

test('a shown panel gets its page back after its web process is killed', async () => {
  const [id] = await program.x.windowsNamed('Lucidra');
  const before = await program.x.geometry(id);
  await killWebProcessAndWaitForPage();
  assert.match(program.output(), /window main lost its web process \(it crashed\); reloading its page in 0 ms/);
  assert.deepEqual(await program.x.windowsNamed('Lucidra'), [id], 'the same window is still shown');
  assert.deepEqual(await program.x.geometry(id), before, 'with its size and place');
});

test('a hidden panel stays hidden while its page comes back', async () => {
  assert.deepEqual(await program.call('window.hide'), { ok: true, value: null });
  await waitFor('the panel to hide', async () => (await program.x.windowsNamed('Lucidra')).length === 0);
  await killWebProcessAndWaitForPage();
  assert.equal((await program.x.windowsNamed('Lucidra')).length, 0, 'the panel is still hidden');
  assert.deepEqual(await program.call('window.is_visible'), { ok: true, value: false });
});

test('a message too deep for the engine leaves the panel working', async (t) => {
  // 30,000 nested arrays: the engine cannot carry them. The call is refused in the page, or the
  // web process ends and the page comes back; either way the panel answers afterwards.
  const outcome = await program.driver
    .executeAsync<string>(
      `const done = arguments[0];
       let deep = [];
       for (let i = 0; i < 30000; i++) deep = [deep];
       window.webkit.messageHandlers.lucidra.postMessage({ cmd: 'get_config', args: { deep } })
         .then(() => done('answered'), () => done('refused'));`,
    )
    .catch(() => 'the web process ended');
  t.diagnostic(`the deep message: ${outcome}`);
  assert.match(outcome, /^(refused|the web process ended)$/);
  await waitFor('the panel to answer again', async () => {
    const answer = await program.call('app.version').catch(() => undefined);
    if (!answer) await program.newDriverSession().catch(() => {});
    return answer?.ok === true;
  });
});
