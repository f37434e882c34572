// The shell's facilities as the panel's page uses them: clipboard, global shortcut, opening
// addresses, the protected token storage and window events.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { makeFolders, Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';

let display: Display;
let program: Program;
let opened: string; // what the fake default browser was given, one address a line

before(async () => {
  display = await startDisplay();
  const folders = makeFolders();
  // A default browser that only records the addresses it is given.
  opened = path.join(folders.home, 'opened.txt');
  const apps = path.join(folders.data, 'applications');
  fs.mkdirSync(apps, { recursive: true });
  fs.writeFileSync(
    path.join(apps, 'fake-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Fake Browser\nExec=sh -c 'echo "$1" >> ${opened}' sh %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n',
  );
  fs.writeFileSync(
    path.join(folders.config, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\n' +
      'x-scheme-handler/https=fake-browser.desktop\nx-scheme-handler/mailto=fake-browser.desktop\n',
  );
  program = await Program.launch(display, { folders });
  // Record what the host delivers to the page.
  await program.driver.execute(`window.__received = [];
    const original = window.__lucidra.receive;
    window.__lucidra.receive = (m) => { window.__received.push(m); original(m); };`);
});

after(async () => {
  await program?.stop();
  await display?.close();
});

const received = () => program.driver.execute<Array<Record<string, unknown>>>('return window.__received');

test('clipboard text goes both ways', async () => {
  await program.x.setClipboard('copied élsewhere');
  assert.deepEqual(await program.call('clipboard.read_text'), { ok: true, value: 'copied élsewhere' });
  assert.deepEqual(await program.call('clipboard.write_text', { text: 'rewritten ✓' }), { ok: true, value: null });
  assert.equal(await program.x.clipboard(), 'rewritten ✓');
});

test('Ctrl+Shift+A held down reaches the page as one press and one release', async () => {
  assert.deepEqual(await program.call('shortcut.register', { shortcuts: ['Ctrl+Shift+A'], channel: 'sc-1' }), {
    ok: true,
    value: null,
  });
  const again = await program.call('shortcut.register', { shortcuts: ['ctrl+shift+a'], channel: 'sc-2' });
  assert.equal(again.ok, false, 'the same combination twice');

  await program.x.key('--delay', '0', 'ctrl+shift+a');
  await program.x.hold('ctrl+shift+a', 1500); // long enough for auto-repeat to start
  await waitFor('the key events', async () => (await received()).filter((m) => m.channel === 'sc-1').length >= 4);
  await new Promise((r) => setTimeout(r, 300));
  const states = (await received())
    .filter((m) => m.channel === 'sc-1')
    .map((m) => m.payload as { shortcut: string; state: string });
  assert.deepEqual(states, [
    { shortcut: 'Ctrl+Shift+A', state: 'Pressed' },
    { shortcut: 'Ctrl+Shift+A', state: 'Released' },
    { shortcut: 'Ctrl+Shift+A', state: 'Pressed' },
    { shortcut: 'Ctrl+Shift+A', state: 'Released' },
  ]);

  assert.deepEqual(await program.call('shortcut.unregister', { shortcuts: ['Ctrl+Shift+A'] }), { ok: true, value: null });
  const count = (await received()).length;
  await program.x.key('ctrl+shift+a');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await received()).length, count, 'nothing after unregistering');
});

test('only web, mail and phone addresses reach the default browser', async () => {
  assert.deepEqual(await program.call('opener.open_url', { url: 'https://example.com/pricing?plan=pro' }), {
    ok: true,
    value: null,
  });
  for (const url of ['javascript:alert(1)', 'file:///etc/passwd', 'HTTPS://example.com/', 'https://']) {
    const r = await program.call('opener.open_url', { url });
    assert.equal(r.ok, false, url);
  }
  // A target="_blank" link opens in the browser and leaves the page where it is.
  await program.driver.execute(`const a = document.createElement('a');
    a.id = 'blank-link'; a.target = '_blank'; a.href = 'https://example.com/help'; a.textContent = 'help';
    a.style.cssText = 'position:fixed;top:0;left:0;z-index:9999;font-size:40px';
    document.body.appendChild(a);`);
  await program.driver.click('#blank-link');
  await waitFor('the browser to be started twice', async () =>
    fs.existsSync(opened) && fs.readFileSync(opened, 'utf8').split('\n').filter(Boolean).length >= 2,
  );
  assert.deepEqual(fs.readFileSync(opened, 'utf8').split('\n').filter(Boolean), [
    'https://example.com/pricing?plan=pro',
    'https://example.com/help',
  ]);
  assert.equal(await program.driver.execute('return location.href'), 'lucidra-ui://localhost/index.html');
});

test('the token round-trips through the secret store and never lands in a file', async () => {
  const token = 'desk_tok_7f3a9c1e';
  assert.deepEqual(await program.call('get_token'), { ok: true, value: null });
  assert.deepEqual(await program.call('set_token', { token }), { ok: true, value: null });
  assert.deepEqual(await program.call('get_token'), { ok: true, value: token });
  assert.equal((await program.call('set_token', { token: 5 })).ok, false);
  const leaks = (dir: string): string[] =>
    fs.readdirSync(dir, { withFileTypes: true, recursive: true })
      .filter((e) => e.isFile())
      .map((e) => path.join(e.parentPath ?? (e as any).path, e.name))
      .filter((f) => { try { return fs.readFileSync(f).includes(token); } catch { return false; } });
  assert.deepEqual(leaks(program.folders.home), []);
  assert.doesNotMatch(program.output(), new RegExp(token));
  assert.deepEqual(await program.call('delete_token'), { ok: true, value: null });
  assert.deepEqual(await program.call('get_token'), { ok: true, value: null });
});

test('events reach the pages that listen, and focus changes reach their own window', async () => {
  assert.deepEqual(await program.call('event.listen', { event: 'greeting' }), { ok: true, value: null });
  await program.call('event.emit', { event: 'greeting', payload: { n: 1 } });
  await program.call('event.emit_to', { target: 'main', event: 'greeting', payload: { n: 2 } });
  await program.call('event.emit', { event: 'unheard', payload: {} });
  await program.call('event.unlisten', { event: 'greeting' });
  await program.call('event.emit', { event: 'greeting', payload: { n: 3 } });
  await new Promise((r) => setTimeout(r, 200));
  assert.deepEqual(
    (await received()).filter((m) => m.event === 'greeting' || m.event === 'unheard'),
    [{ event: 'greeting', payload: { n: 1 } }, { event: 'greeting', payload: { n: 2 } }],
  );

  await program.call('event.listen', { event: 'window-focus' });
  await program.call('window.hide');
  await program.call('window.show');
  await program.call('window.set_focus');
  await waitFor('a focus event', async () =>
    (await received()).some((m) => m.event === 'window-focus' && (m.payload as { focused: boolean }).focused),
  );
});
