// The token commands against a keyring that answers 3 s late: the rest of the program stays
// live meanwhile, and the token calls still take effect in the order the page made them.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';
import { SlowSecretService } from './harness/slowSecretService.ts';

let display: Display;
let keyring: SlowSecretService;
let program: Program;

before(async () => {
  display = await startDisplay();
  keyring = await SlowSecretService.start(3000);
  program = await Program.launch(display, { env: { DBUS_SESSION_BUS_ADDRESS: keyring.address } });
});

after(async () => {
  await program?.stop();
  await keyring?.stop();
  await display?.close();
});

// Posts the calls at once from the page and lists their answers in the order they came.
function callsTogether(calls: [string, Record<string, unknown>][]): Promise<string[]> {
  return program.driver.executeAsync(
    `const [calls, done] = arguments;
     const answers = [];
     const answered = (cmd) => (value) => answers.push(cmd + ' ' + JSON.stringify(value));
     Promise.allSettled(calls.map(([cmd, args]) =>
       window.webkit.messageHandlers.lucidra.postMessage({ cmd, args })
         .then(answered(cmd), (e) => answered(cmd + ' failed')(String(e)))))
       .then(() => done(answers));`,
    calls,
  );
}

test('other bridge calls answer while the keyring is slow', async () => {
  const answers = await callsTogether([
    ['get_token', {}],
    ['app.version', {}],
    ['get_config', {}],
    ['toggle_window', {}],
    ['toggle_window', {}],
  ]);
  assert.deepEqual(answers, [
    'app.version "1.0.0"',
    'get_config {"shortcut":"Ctrl+Shift+A","default_persona":"plain-english"}',
    'toggle_window null',
    'toggle_window null',
    'get_token null',
  ]);
  await waitFor('the panel to show again', async () => (await program.x.windowsNamed('Lucidra')).length === 1);
});

test('token calls take effect in the order the page made them', async () => {
  const answers = await callsTogether([
    ['set_token', { token: 'tok-slow-1' }],
    ['get_token', {}],
    ['set_token', { token: 'tok-slow-2' }],
    ['get_token', {}],
    ['delete_token', {}],
    ['get_token', {}],
  ]);
  assert.deepEqual(answers, [
    'set_token null',
    'get_token "tok-slow-1"',
    'set_token null',
    'get_token "tok-slow-2"',
    'delete_token null',
    'get_token null',
  ]);
  assert.equal(keyring.items.size, 0, 'the keyring holds nothing after the delete');
  assert.doesNotMatch(program.output(), /kept in memory/, 'the keyring was used, not memory');
  assert.doesNotMatch(program.output(), /tok-slow/, 'no token in the log');
});
