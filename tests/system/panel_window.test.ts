// The panel window at start: its placement and decorations, and its page under the policy.
import assert from 'node:assert/strict';
import { once } from 'node:events';
import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { Program } from './harness/program.ts';

let display: Display;
let program: Program;

before(async () => {
  display = await startDisplay(1280, 1024);
  program = await Program.launch(display);
});

after(async () => {
  await program?.stop();
  await display?.close();
});

test('the panel is mapped centred at 480 × 700, undecorated and off the taskbar', async () => {
  const [id] = await program.x.windowsNamed('Lucidra');
  assert.ok(id, 'a visible window named "Lucidra"');
  const g = await program.x.geometry(id);
  assert.deepEqual({ width: g.width, height: g.height }, { width: 480, height: 700 });
  assert.equal(g.x, (display.width - 480) / 2);
  assert.equal(g.y, (display.height - 700) / 2);
  assert.match((await program.x.property(id, '_NET_WM_STATE')) ?? '', /_NET_WM_STATE_SKIP_TASKBAR/);
  // Motif hints with the decorations flag set and no decorations.
  assert.match((await program.x.property(id, '_MOTIF_WM_HINTS')) ?? '', /= 0x2, 0x0, 0x0/);
  assert.match(await program.x.sizeHints(id), /minimum size: 380 by 500/);
});

test('the page is served from the UI origin and its policy refuses inline scripts', async () => {
  const page = await program.driver.execute<{ href: string; title: string; lang: string }>(
    'return { href: location.href, title: document.title, lang: document.documentElement.lang }',
  );
  assert.deepEqual(page, { href: 'lucidra-ui://localhost/index.html', title: 'Lucidra', lang: 'en' });

  const outcome = await program.driver.executeAsync<{ ran: boolean; violated: string }>(`
    const done = arguments[arguments.length - 1];
    let violated = '';
    document.addEventListener('securitypolicyviolation', (e) => { violated = e.violatedDirective; });
    const s = document.createElement('script');
    s.textContent = 'window.__inlineRan = true;';
    document.head.appendChild(s);
    setTimeout(() => done({ ran: window.__inlineRan === true, violated }), 200);
  `);
  assert.equal(outcome.ran, false, 'an inline script ran despite the policy');
  assert.match(outcome.violated, /script-src/);
});

test('the policy refuses a fetch to an origin outside connect-src', async () => {
  // A server that would answer anyone, so only the policy can stop the request.
  let requests = 0;
  const server = http.createServer((_req, res) => {
    requests++;
    res.writeHead(200, { 'access-control-allow-origin': '*' }).end('open');
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  try {
    const url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/data`;
    const outcome = await program.driver.executeAsync<{ result: string; violated: string }>(`
      const [url, done] = arguments;
      let violated = '';
      document.addEventListener('securitypolicyviolation', (e) => { violated = e.violatedDirective; });
      fetch(url).then(() => 'fetched', () => 'refused')
        .then((result) => setTimeout(() => done({ result, violated }), 100));
    `, url);
    assert.deepEqual(outcome, { result: 'refused', violated: 'connect-src' });
    assert.equal(requests, 0);
  } finally {
    server.close();
  }
});

test('the page reaches the host over the bridge', async () => {
  const visible = await program.driver.executeAsync(`
    const done = arguments[arguments.length - 1];
    window.webkit.messageHandlers.lucidra.postMessage({ cmd: 'window.is_visible', args: {} })
      .then(done, (e) => done('error: ' + e.message));
  `);
  assert.equal(visible, true);
});

test('a press on a drag region moves the frameless panel; a press on its button does not', async () => {
  await program.driver.execute(`const bar = document.createElement('div');
    bar.id = 'bar'; bar.setAttribute('data-drag-region', '');
    bar.style.cssText = 'position:fixed;top:0;left:0;right:0;height:60px;z-index:9999;background:#345';
    const b = document.createElement('button'); b.id = 'bar-button'; b.textContent = 'x';
    b.style.cssText = 'margin-left:300px;height:40px'; bar.appendChild(b);
    document.body.appendChild(bar);`);
  const [id] = await program.x.windowsNamed('Lucidra');
  const before = await program.x.geometry(id);
  const drag = async (x: number, y: number) => {
    await program.x.mouse(['mousemove', '--sync', String(before.x + x), String(before.y + y)]);
    await program.x.mouse(['mousedown', '1']);
    for (const step of [10, 40, 80]) {
      await new Promise((r) => setTimeout(r, 100));
      await program.x.mouse(['mousemove', String(before.x + x + step), String(before.y + y + step / 2)]);
    }
    await new Promise((r) => setTimeout(r, 200));
    await program.x.mouse(['mouseup', '1']);
    await new Promise((r) => setTimeout(r, 300));
  };

  await drag(310, 30); // on the button inside the bar
  assert.deepEqual(await program.x.geometry(id), before, 'a button press moved the window');

  await drag(50, 30); // on the bar itself
  const after = await program.x.geometry(id);
  assert.ok(after.x > before.x + 40 && after.y > before.y + 20, `the window did not follow: ${JSON.stringify(after)}`);
});

test('without a display the program stops with status 101 and says why', async () => {
  const { spawnSync } = await import('node:child_process');
  const { executable } = await import('./harness/program.ts');
  const env: NodeJS.ProcessEnv = { ...process.env, GDK_BACKEND: 'x11' };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const r = spawnSync(executable, [], { env, encoding: 'utf8', timeout: 20000 });
  assert.equal(r.status, 101);
  assert.match(r.stderr, /^error while running Lucidra Desktop: /m);
});
