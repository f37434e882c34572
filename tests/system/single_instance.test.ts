// One running instance per user: later launches hand their command line to it, and sign-in
// links reach its pages as "deep-link-auth".
import assert from 'node:assert/strict';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay, type Display } from './harness/display.ts';
import { executable, makeFolders, Program } from './harness/program.ts';
import { run, start, stop, waitFor } from './harness/processes.ts';
import { exchangedTokens, signInToken } from './harness/service.ts';

const IDENTIFIER = 'com.brennoc.lucidra-desktop';

let display: Display;
let service: Awaited<ReturnType<typeof startService>>;
let program: Program;

before(async () => {
  display = await startDisplay();
  service = await startService({ apiPort: 8787, releasePort: 8788 });
  program = await Program.launch(display);
  await recordDeepLinks(program);
});

after(async () => {
  await program?.stop();
  await service?.stop();
  await display?.close();
});

// Keeps every "deep-link-auth" the page receives, beside the UI's own handling of it.
async function recordDeepLinks(p: Program): Promise<void> {
  await p.driver.execute(`window.__links = [];
    const receive = window.__lucidra.receive;
    window.__lucidra.receive = (message) => {
      if (message.event === 'deep-link-auth') window.__links.push(message.payload);
      return receive(message);
    };`);
}
const relayed = () => program.driver.execute<string[]>('return window.__links');
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
async function hidePanel(): Promise<void> {
  await program.call('window.hide');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
}

test('a second launch with a sign-in link hands it over, ends with 0 and brings the panel forward', async () => {
  await hidePanel();
  const token = await signInToken('instance@example.com');
  const link = `lucidra://auth/callback?token=${token}`;
  const second = await program.launchAgain([link]);
  assert.equal(second.code, 0, second.output);
  // The hand-off is synchronous: the running instance had emitted before the launch ended.
  assert.deepEqual(await relayed(), [link]);
  await waitFor('the panel to show', panelVisible);
  await waitFor('the token exchange', async () => (await exchangedTokens()).includes(token));
  assert.deepEqual(await exchangedTokens(), [token]);
});

test('a second launch without a link shows the panel; one in the tray form changes nothing', async () => {
  await hidePanel();
  const before = (await relayed()).length;
  const tray = await program.launchAgain(['--in-tray']);
  assert.equal(tray.code, 0, tray.output);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await panelVisible(), false);

  const second = await program.launchAgain(['--minimized', 'https://lucidra.example']);
  assert.equal(second.code, 0, second.output);
  await waitFor('the panel to show', panelVisible);
  assert.equal((await relayed()).length, before);
});

test('the first link is relayed, cut at "|"; capitals are not the scheme', async () => {
  const before = (await relayed()).length;
  const second = await program.launchAgain(['LUCIDRA://x', 'lucidra://first|rest', 'lucidra://second']);
  assert.equal(second.code, 0, second.output);
  assert.deepEqual((await relayed()).slice(before), ['lucidra://first']);
});

test('many launches at once are all handed over, none hangs', async () => {
  const before = (await relayed()).length;
  const links = Array.from({ length: 8 }, (_, i) => `lucidra://auth/callback?token=burst-${i}`);
  const launches = await Promise.all(links.map((link) => program.launchAgain([link])));
  assert.deepEqual(launches.map((l) => l.code), links.map(() => 0));
  assert.deepEqual([...(await relayed()).slice(before)].sort(), [...links].sort());
});

test('a stalled, foreign-tagged or oversized message neither blocks nor reaches the page', async () => {
  const socket = path.join(program.folders.runtime, `${IDENTIFIER}-sic`);
  const connect = () => new Promise<net.Socket>((resolve, reject) => {
    const s = net.connect(socket, () => resolve(s));
    s.on('error', reject);
  });
  const frame = (tag: number, text: string) => {
    const body = Buffer.concat([Buffer.from(text), Buffer.from([0])]);
    const header = Buffer.alloc(8);
    header.writeUInt32LE(tag, 0);
    header.writeUInt32LE(body.length, 4);
    return Buffer.concat([header, body]);
  };
  const answerOf = (s: net.Socket) => new Promise<Buffer | 'closed'>((resolve) => {
    s.once('data', resolve);
    s.once('close', () => resolve('closed'));
  });
  const before = (await relayed()).length;

  const stalled = await connect();
  const stalledAnswer = answerOf(stalled);
  stalled.write(frame(1542, '/|prog|lucidra://never').subarray(0, 10));

  const foreign = await connect();
  const foreignAnswer = answerOf(foreign);
  foreign.write(frame(7, '/|prog|lucidra://other-tag'));
  assert.deepEqual(await foreignAnswer, Buffer.from([0]));

  const oversized = await connect();
  const oversizedAnswer = answerOf(oversized);
  const header = Buffer.alloc(8);
  header.writeUInt32LE(1542, 0);
  header.writeUInt32LE(2 * 1024 * 1024, 4);
  oversized.write(header);
  assert.equal(await oversizedAnswer, 'closed');

  const second = await program.launchAgain(['lucidra://after-the-stall'], 5000);
  assert.equal(second.code, 0, second.output);
  assert.deepEqual((await relayed()).slice(before), ['lucidra://after-the-stall']);
  // The stalled peer is dropped once its deadline has passed.
  assert.equal(await stalledAnswer, 'closed');
});

test('xdg-open of a link reaches the running instance through the registered entry', async () => {
  const entry = fs.readFileSync(path.join(program.folders.data, 'applications', `${IDENTIFIER}.url-handler.desktop`), 'utf8');
  assert.match(entry, new RegExp(`^Exec=${executable.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')} %u$`, 'm'));
  assert.match(entry, /^MimeType=x-scheme-handler\/lucidra;$/m);
  assert.match(fs.readFileSync(path.join(program.folders.config, 'mimeapps.list'), 'utf8'),
    new RegExp(`^x-scheme-handler/lucidra=${IDENTIFIER}\\.url-handler\\.desktop;$`, 'm'));

  const before = (await relayed()).length;
  const env = { ...program.env };
  delete env.XDG_CURRENT_DESKTOP;
  await run('xdg-open', ['lucidra://auth/callback?token=from-xdg-open'], env);
  await waitFor('the link from xdg-open', async () => (await relayed()).length > before);
  assert.deepEqual((await relayed()).slice(before), ['lucidra://auth/callback?token=from-xdg-open']);
});

test('a first start with a link relays nothing and keeps it as the current address', async () => {
  const token = await signInToken('instance@example.com');
  const link = `lucidra://auth/callback?token=${token}`;
  const first = await Program.launch(display, { args: [link] });
  try {
    assert.deepEqual(await first.call('deep_link.get_current'), { ok: true, value: link });
    await new Promise((r) => setTimeout(r, 1000));
    assert.ok(!(await exchangedTokens()).includes(token));
  } finally {
    await first.stop();
  }
});

test('a launch that finds the owner between its lock and its listener waits for the listener', async () => {
  // The owner's lock held by flock(1); its listener comes a second later, from this test.
  const folders = makeFolders();
  const lock = path.join(folders.runtime, `${IDENTIFIER}-sim`);
  const owner = start('flock', [lock, 'sleep', '60']);
  const server = net.createServer();
  try {
    await waitFor('the lock to be held', async () => (await start('flock', ['-n', '-E', '3', lock, 'true']).exited) === 3);
    const env = { ...program.env, HOME: folders.home, XDG_CONFIG_HOME: folders.config, XDG_DATA_HOME: folders.data,
      XDG_CACHE_HOME: folders.cache, XDG_RUNTIME_DIR: folders.runtime };
    const launch = start(executable, ['lucidra://late-listener'], { env });
    await new Promise((r) => setTimeout(r, 1000));
    const received = new Promise<string>((resolve) => server.on('connection', (socket) => {
      let bytes = Buffer.alloc(0);
      socket.on('data', (chunk) => {
        bytes = Buffer.concat([bytes, chunk]);
        if (bytes.length < 8 || bytes.length < 8 + bytes.readUInt32LE(4)) return;
        socket.end(Buffer.from([0]));
        resolve(bytes.subarray(8).toString());
      });
    }));
    server.listen(path.join(folders.runtime, `${IDENTIFIER}-sic`));
    // One that gave up would start as an instance of its own and not end.
    const timer = setTimeout(() => launch.child.kill('SIGKILL'), 15000);
    assert.equal(await launch.exited, 0, launch.output());
    clearTimeout(timer);
    assert.equal(await received, `${process.cwd()}|${executable}|lucidra://late-listener\0`);
  } finally {
    server.close();
    await stop(owner);
    fs.rmSync(folders.home, { recursive: true, force: true });
  }
});

test('after a crash the lock is not stale: the next start is the running instance', async () => {
  const folders = program.folders;
  program.process.child.kill('SIGKILL');
  await program.stop().catch(() => undefined);  // its driver and WebKitWebDriver go too
  program = await Program.launch(display, { folders });
  await recordDeepLinks(program);
  const second = await program.launchAgain(['lucidra://after-a-crash']);
  assert.equal(second.code, 0, second.output);
  assert.deepEqual(await relayed(), ['lucidra://after-a-crash']);
});
