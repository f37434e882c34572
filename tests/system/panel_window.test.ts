// The panel window at start: its placement and decorations, and its page under the policy.
import assert from 'node:assert/strict';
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

test('the page reaches the host over the bridge', async () => {
  const visible = await program.driver.executeAsync(`
    const done = arguments[arguments.length - 1];
    window.webkit.messageHandlers.lucidra.postMessage({ cmd: 'window.is_visible', args: {} })
      .then(done, (e) => done('error: ' + e.message));
  `);
  assert.equal(visible, true);
});
