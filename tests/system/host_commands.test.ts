// The host's commands and the permission set, from the panel and from the settings window.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import { once } from 'node:events';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { startDisplay, type Display } from './harness/display.ts';
import { Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';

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

const uiSource = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'ui', 'src');
const settingsFile = () => path.join(program.folders.config, 'lucidra-desktop', 'config.json');

test('get_config and save_config keep the settings file', async () => {
  assert.deepEqual(await program.call('get_config'), {
    ok: true,
    value: { shortcut: 'Ctrl+Shift+A', default_persona: 'plain-english' },
  });
  assert.ok(fs.existsSync(path.dirname(settingsFile())), 'the settings folder is made by a read');
  assert.ok(!fs.existsSync(settingsFile()), 'a read writes no file');

  const config = { shortcut: 'Alt+F5', default_persona: 'say "hi"\nthen go', extra: 1 };
  assert.deepEqual(await program.call('save_config', { config }), { ok: true, value: null });
  const got = await program.call('get_config');
  assert.deepEqual(got, { ok: true, value: { shortcut: 'Alt+F5', default_persona: 'say "hi"\nthen go' } });
  const before = fs.readFileSync(settingsFile(), 'utf8');
  const refused = await program.call('save_config', { config: { shortcut: 'Ctrl+Q' } });
  assert.equal(refused.ok, false);
  assert.match((refused as { error: string }).error, /`config`.*`save_config`.*missing field `default_persona`/);
  assert.equal(fs.readFileSync(settingsFile(), 'utf8'), before, 'a refused save changes nothing');

  fs.writeFileSync(settingsFile(), '{"shortcut": 5, "default_persona": "x"}');
  const malformed = await program.call('get_config');
  assert.equal(malformed.ok, false);
  assert.match((malformed as { error: string }).error, /invalid type.*line 1/);
  fs.rmSync(settingsFile());
});

test('a text cut inside a character is refused by argument name and never reaches the settings file', async () => {
  const whole = { shortcut: 'Alt+😀', default_persona: 'emoji 😀' };
  assert.deepEqual(await program.call('save_config', { config: whole }), { ok: true, value: null });
  assert.deepEqual(await program.call('get_config'), { ok: true, value: whole });
  const before = fs.readFileSync(settingsFile());

  // The cut text is made in the page, so that nothing between the test and the page can mend it.
  const cut = await program.driver.executeAsync<{ ok: boolean; error?: string }>(
    `const done = arguments[0];
     const config = { shortcut: 'Alt+K', default_persona: 'emoji ' + '😀'.slice(0, 1) };
     window.webkit.messageHandlers.lucidra.postMessage({ cmd: 'save_config', args: { config } })
       .then(() => done({ ok: true }), (e) => done({ ok: false, error: String(e && e.message || e) }));`,
  );
  assert.deepEqual(cut, {
    ok: false,
    error: 'invalid args `config` for command `save_config`: a string holds an unpaired surrogate (a character cut in half)',
  });
  assert.deepEqual(fs.readFileSync(settingsFile()), before, 'the settings file is unchanged');
  fs.rmSync(settingsFile());
});

test("the page's bridge refuses arguments that cannot be sent at once, and stays usable", async () => {
  // The page's own bridge module, compiled from its source and run in the real web view.
  const compile = (name: string) =>
    ts.transpileModule(fs.readFileSync(path.join(uiSource, name), 'utf8'), {
      compilerOptions: { module: ts.ModuleKind.CommonJS, target: ts.ScriptTarget.ES2022 },
    }).outputText;
  await program.driver.execute(
    `const modules = { './bridgeArgs': {}, './bridgeTransport': {} };
     (function (exports) { ${compile('bridgeArgs.ts')} })(modules['./bridgeArgs']);
     (function (exports) { ${compile('bridgeTransport.ts')} })(modules['./bridgeTransport']);
     const bridge = {};
     (function (exports, require) { ${compile('bridge.ts')} })(bridge, (name) => modules[name]);
     window.__pageInvoke = bridge.invoke;`,
  );
  const outcomes = await program.driver.executeAsync<Array<{ ok: boolean; value?: unknown; error?: string }>>(
    `const done = arguments[0];
     const cycle = { shortcut: 'a' }; cycle.self = cycle;
     let deep = 'leaf'; for (let i = 0; i < 30000; i++) deep = [deep];
     const calls = [
       ['save_config', { config: cycle }],
       ['clipboard.write_text', { text: () => 'x' }],
       ['updater.download_and_install', { rid: 1n, channel: 'c' }],
       ['save_config', { config: deep }],
       ['get_config', {}],
     ];
     Promise.all(calls.map(([cmd, args]) => window.__pageInvoke(cmd, args)
       .then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }))))
       .then(done);`,
  );
  assert.deepEqual(outcomes.slice(0, 3), [
    { ok: false, error: 'invalid args `config` for command `save_config`: config.self contains itself (a cycle), which cannot be sent' },
    { ok: false, error: 'invalid args `text` for command `clipboard.write_text`: text is a function, which cannot be sent' },
    { ok: false, error: 'invalid args `rid` for command `updater.download_and_install`: rid is a BigInt, which cannot be sent' },
  ]);
  assert.match(outcomes[3].error ?? '', /^invalid args `config` for command `save_config`: config(\[0\])+ is nested more than 64 levels deep$/);
  assert.deepEqual(outcomes[4], { ok: true, value: { shortcut: 'Ctrl+Shift+A', default_persona: 'plain-english' } });
});

test('toggle_window hides a visible panel and shows a hidden one', async () => {
  assert.deepEqual(await program.call('toggle_window'), { ok: true, value: null });
  await waitFor('the panel to hide', async () => (await program.x.windowsNamed('Lucidra')).length === 0);
  assert.deepEqual(await program.call('window.is_visible'), { ok: true, value: false });
  assert.deepEqual(await program.call('toggle_window'), { ok: true, value: null });
  await waitFor('the panel to show', async () => (await program.x.windowsNamed('Lucidra')).length === 1);
});

test('unknown commands and bad arguments are errors, not crashes', async () => {
  assert.deepEqual(await program.call('no_such_command'), { ok: false, error: 'Command no_such_command not found' });
  const bad = await program.call('event.listen', { event: 42 });
  assert.equal(bad.ok, false);
  assert.match((bad as { error: string }).error, /invalid args `event`/);
  assert.deepEqual(await program.call('window.set_size', { width: 10 }), {
    ok: false,
    error: 'Command window.set_size not allowed by ACL',
  });
  assert.deepEqual(await program.call('app.version'), { ok: true, value: '1.0.0' });
});

test('the settings window may call host commands and only hide or close itself', async () => {
  await program.openSettings();
  const [id] = await program.x.windowsNamed('Lucidra — Settings');
  assert.ok(id, 'the settings window is mapped');
  const g = await program.x.geometry(id);
  assert.deepEqual([g.width, g.height], [420, 360]);
  assert.match(await program.x.sizeHints(id), /minimum size: 380 by 320/);
  assert.equal(await program.x.property(id, '_MOTIF_WM_HINTS'), undefined, 'decorated');
  assert.equal(await program.driver.execute('return location.hash'), '#/settings');

  assert.equal((await program.call('get_config')).ok, true);
  for (const cmd of ['clipboard.read_text', 'shortcut.register', 'updater.check', 'window.show', 'opener.open_url']) {
    assert.deepEqual(await program.call(cmd, { event: 'deep-link-auth', url: 'https://example.com/' }), {
      ok: false,
      error: `Command ${cmd} not allowed by ACL`,
    });
  }
  // Its grants act on itself only, whatever window the arguments name.
  assert.deepEqual(await program.call('window.hide', { label: 'main' }), { ok: true, value: null });
  await waitFor('settings to hide', async () => (await program.x.windowsNamed('Lucidra — Settings')).length === 0);
  assert.equal((await program.x.windowsNamed('Lucidra')).length, 1, 'the panel stays');

  // A second opening brings the same page back, not a new one.
  await program.driver.execute('window.__samePage = true');
  program.process.child.kill('SIGUSR2');
  await waitFor('settings to show', async () => (await program.x.windowsNamed('Lucidra — Settings')).length === 1);
  assert.equal(await program.driver.execute('return window.__samePage === true'), true);

  // Closing destroys it; the reply may not arrive once the page is gone.
  program.call('window.close').catch(() => {});
  await waitFor('settings to close', async () => (await program.x.windowsNamed('Lucidra — Settings', false)).length === 0);
  await program.driver.switchTo(mainHandle);
});

test('pages never leave the UI origin, so no other origin reaches the bridge', async () => {
  const requests: string[] = [];
  const server = http.createServer((req, res) => {
    requests.push(req.url ?? '');
    res.end('<script>window.webkit.messageHandlers.lucidra.postMessage({cmd:"toggle_window",args:{}})</script>');
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const origin = `http://127.0.0.1:${(server.address() as { port: number }).port}`;
  try {
    await program.driver.execute(
      `const f = document.createElement('iframe'); f.src = arguments[0] + '/frame'; document.body.appendChild(f);
       location.href = arguments[0] + '/page';`,
      origin,
    );
    await new Promise((r) => setTimeout(r, 1000));
    assert.deepEqual(requests, [], 'another origin was loaded');
    assert.equal(await program.driver.execute('return location.origin + location.pathname'), 'lucidra-ui://localhost/index.html');
    assert.equal((await program.x.windowsNamed('Lucidra')).length, 1, 'the panel was not toggled');
  } finally {
    server.close();
  }
});

test('a subframe of a UI page reaches no command', async () => {
  await program.driver.execute(
    `const f = document.createElement('iframe'); f.id = 'blank-frame'; document.body.appendChild(f);`,
  );
  await program.driver.switchToFrame('#blank-frame');
  try {
    assert.equal(await program.driver.execute('return location.href'), 'about:blank');
    assert.equal(await program.driver.execute('return typeof window.webkit'), 'undefined', 'no bridge in the frame');
    // Offering the top frame's relay a channel of its own gets no answer: the relay has its port.
    const answer = await program.driver.executeAsync(
      `const done = arguments[0];
       const channel = new MessageChannel();
       channel.port1.onmessage = (e) => done('answered ' + JSON.stringify(e.data));
       parent.postMessage('lucidra-bridge', '*', [channel.port2]);
       channel.port1.postMessage({ id: 1, message: { cmd: 'toggle_window', args: {} } });
       setTimeout(() => done('no answer'), 1000);`,
    );
    assert.equal(answer, 'no answer');
  } finally {
    await program.driver.switchToFrame(null);
    await program.driver.execute(`document.getElementById('blank-frame').remove()`);
  }
  assert.equal((await program.x.windowsNamed('Lucidra')).length, 1, 'the panel was not toggled');
  assert.deepEqual(await program.call('app.version'), { ok: true, value: '1.0.0' }, 'the top frame still reaches it');
});

test('a frame of the accounts origin, which the page policy allows, never loads a page', async () => {
  const requests: string[] = [];
  const servers = ['127.0.0.1', '::1'].map((host) => {
    const server = http.createServer((req, res) => {
      requests.push(req.url ?? '');
      res.end('<p>accounts</p>');
    });
    server.on('error', () => {}); // a host without IPv6
    server.listen(8787, host);
    return server;
  });
  try {
    await Promise.all(servers.map((s) => once(s, 'listening').catch(() => {})));
    await program.driver.execute(
      `const f = document.createElement('iframe'); f.id = 'accounts-frame'; f.src = 'http://localhost:8787/sign-in';
       document.body.appendChild(f);`,
    );
    await new Promise((r) => setTimeout(r, 1000));
    assert.deepEqual(requests, [], 'the accounts origin was asked for a page');
    assert.equal(
      await program.driver.execute(`return document.getElementById('accounts-frame').contentDocument?.body?.textContent ?? null`),
      '',
      'the frame stays empty and of the UI origin',
    );
  } finally {
    await program.driver.execute(`document.getElementById('accounts-frame')?.remove()`);
    for (const s of servers) s.close();
  }
});
