// Abuse of the bridge from the page, as a script in the page could send it. For each shape the
// panel's page posts the message and, at once behind it, a small call (app.version), and times
// the small call from its post to its answer: what the page waits while the host deals with the
// message (and while the page's own engine deals with what it made). Meanwhile the settings
// window's page calls get_config in a loop; its slowest answer tells how long the host's main
// loop stopped for everyone else. The host's resident memory (VmRSS) is read before, once both
// are answered, and 5 s later.
import fs from 'node:fs';
import { startDisplay } from '../../tests/system/harness/display.ts';
import { Program } from '../../tests/system/harness/program.ts';
import { waitFor } from '../../tests/system/harness/processes.ts';

// The largest message the host reads; the largest shape stays just under it.
const LIMIT = 64 * 1024;

// Each builds the page's message in the page; `post` sends one { cmd, args } and returns its promise.
const SHAPES: Array<{ name: string; script: string }> = [
  { name: 'largest accepted', script: `return [post({ cmd: 'clipboard.write_text', args: { text: 'a'.repeat(${LIMIT} - 60) } })];` },
  { name: 'a million members', script: `const args = {}; for (let i = 0; i < 1e6; i++) args['m' + i] = i; return [post({ cmd: 'get_config', args })];` },
  { name: 'nested 5,000 deep', script: `let deep = 0; for (let i = 0; i < 5000; i++) deep = [deep]; return [post({ cmd: 'get_config', args: { deep } })];` },
  { name: 'a 10 MB string', script: `return [post({ cmd: 'clipboard.write_text', args: { text: 'a'.repeat(10 * 1024 * 1024) } })];` },
  { name: '1,000 small calls', script: `return Array.from({ length: 1000 }, () => post({ cmd: 'get_config', args: {} }));` },
  // One call a task, so that no two are posted in one turn; the small call follows the last.
  {
    name: '1,000 calls, a task each',
    script: `const calls = []; window.__posted = new Promise((posted) => {
      const each = (left) => { calls.push(post({ cmd: 'get_config', args: {} })); left > 1 ? setTimeout(() => each(left - 1), 0) : posted(); };
      each(1000);
    }); return calls;`,
  },
];

function residentMiB(pid: number): number {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0) / 1024;
}

const display = await startDisplay();
const program = await Program.launch(display);
const pid = program.process.child.pid!;
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
try {
  const [panel] = await program.driver.windowHandles();
  await program.openSettings();
  const [settings] = (await program.driver.windowHandles()).filter((handle) => handle !== panel);
  await program.driver.execute(`
    window.__slowest = 0;
    const probe = async () => {
      const sent = performance.now();
      await window.webkit.messageHandlers.lucidra.postMessage({ cmd: 'get_config', args: {} }).catch(() => null);
      window.__slowest = Math.max(window.__slowest, performance.now() - sent);
      setTimeout(probe, 5);
    };
    probe();`);
  await program.driver.switchTo(panel);
  await program.driver.execute(`window.__post = (message) => window.webkit.messageHandlers.lucidra.postMessage(message);`);
  // Warm-up: the bridge's path, then a rest.
  for (let i = 0; i < 50; i++) await program.call('app.version');
  await sleep(5000);
  const slowestProbe = async () => {
    await program.driver.switchTo(settings);
    const slowest = await program.driver.execute<number>('const s = window.__slowest; window.__slowest = 0; return s;');
    await program.driver.switchTo(panel);
    return slowest;
  };

  console.log('shape                    small call  other window  message answer                                     host RSS MiB: before  after  +5 s');
  for (const shape of SHAPES) {
    const before = residentMiB(pid);
    await slowestProbe();
    await program.driver.execute(`
      const post = window.__post;
      window.__bench = null;
      window.__posted = null;
      const shape = (() => { ${shape.script} })();
      (window.__posted ?? Promise.resolve()).then(() => {
        const sent = performance.now();
        const small = post({ cmd: 'app.version', args: {} }).then(() => performance.now() - sent);
        const outcome = shape.at(-1).then(() => 'answered', (e) => 'refused: ' + String(e));
        Promise.all([small, outcome, ...shape.map((p) => p.catch(() => null))]).then(([ms, said]) => {
          window.__bench = { ms, said };
        });
      });`);
    // WebDriver answers null for "not yet", which waitFor would take as a value.
    const result = await waitFor(
      shape.name,
      async () => (await program.driver.execute<{ ms: number; said: string } | null>('return window.__bench')) ?? undefined,
      300_000,
    );
    const after = residentMiB(pid);
    const probe = await slowestProbe();
    // The page lets go of its messages; the host has 5 s to give back what it took.
    await program.driver.execute('window.__bench = null;');
    await sleep(5000);
    const later = residentMiB(pid);
    console.log(
      `${shape.name.padEnd(24)} ${result.ms.toFixed(1).padStart(8)} ms ${probe.toFixed(1).padStart(9)} ms  ${result.said.slice(0, 50).padEnd(50)} ${before.toFixed(1).padStart(18)} ${after.toFixed(1).padStart(6)} ${later.toFixed(1).padStart(6)}`,
    );
  }
  console.log('goals: the small call within 100 ms behind every shape; RSS within 10 MiB of before, 5 s after');
  console.log('(other window: the slowest get_config of the settings window\'s page while the shape ran)');
} finally {
  await program.stop();
  await display.close();
}
