// Private memory of the host process under repetition: global-shortcut presses through the
// whole path (key grab, delivery into the page, three bridge calls per event) and plain bridge
// calls, each after a warm-up, sampled every 1,000 and fitted to a line. The same presses into
// a bare WebKitGTK window with the focus tell the engine's own share from the program's.
import fs from 'node:fs';
import { startDisplay } from '../../tests/system/harness/display.ts';
import { Program } from '../../tests/system/harness/program.ts';
import { run, start, stop, waitFor } from '../../tests/system/harness/processes.ts';

const floorExe = process.argv[2];
const rounds = Number(process.argv[3] ?? 10);
const SHORTCUT = 'Ctrl+Shift+B';

function privateKiB(pid: number): number {
  const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0);
  return field('Private_Clean') + field('Private_Dirty');
}

// Least-squares slope of memory over rounds of 1,000, in KiB per 1,000.
function slope(samples: number[]): number {
  const n = samples.length;
  const mx = (n - 1) / 2;
  const my = samples.reduce((a, b) => a + b, 0) / n;
  let num = 0;
  let den = 0;
  samples.forEach((y, x) => {
    num += (x - mx) * (y - my);
    den += (x - mx) ** 2;
  });
  return num / den;
}

const display = await startDisplay();
const program = await Program.launch(display);
const pid = program.process.child.pid!;
let floor: ReturnType<typeof start> | undefined;
try {
  // Each shortcut event makes the page ask three things of the host, as the panel does.
  const registered = await program.driver.executeAsync<string>(`
    const done = arguments[0];
    const call = (cmd, args = {}) => window.webkit.messageHandlers.lucidra.postMessage({ cmd, args });
    const original = window.__lucidra.receive;
    window.__benchEvents = 0;
    window.__lucidra.receive = (message) => {
      if (message.channel !== 'bench') return original(message);
      Promise.all([call('window.is_visible'), call('app.version'), call('get_config')])
        .finally(() => { window.__benchEvents++; });
    };
    call('shortcut.register', { shortcuts: ['${SHORTCUT}'], channel: 'bench' })
      .then(() => done('ok'), (e) => done(String(e)));`);
  if (registered !== 'ok') throw new Error(`shortcut.register: ${registered}`);

  const events = () => program.driver.execute<number>('return window.__benchEvents');
  // Waits until the page has handled every event of the presses: the count stops moving.
  const press = async (count: number) => {
    await run('xdotool', ['key', '--delay', '4', ...Array(count).fill('ctrl+shift+b')], program.env);
    for (let last = -1, now = await events(); now !== last; ) {
      await new Promise((r) => setTimeout(r, 1000));
      [last, now] = [now, await events()];
    }
  };
  const calls = (count: number) =>
    program.driver.executeAsync<void>(`
      const [count, done] = arguments;
      (async () => {
        for (let i = 0; i < count; i++)
          await window.webkit.messageHandlers.lucidra.postMessage({ cmd: 'get_config', args: {} });
      })().then(done, done);`, count);

  const series = async (label: string, step: (n: number) => Promise<void>, of = pid) => {
    await step(1000); // warm-up
    const samples = [privateKiB(of)];
    for (let r = 0; r < rounds; r++) {
      await step(1000);
      samples.push(privateKiB(of));
    }
    const s = slope(samples);
    const late = slope(samples.slice(Math.floor(samples.length / 2)));
    console.log(`${label.padEnd(22)} ${(samples[0] / 1024).toFixed(1)} MiB -> ${(samples.at(-1)! / 1024).toFixed(1)} MiB over ${rounds * 1000}; slope ${s.toFixed(1)} KiB per 1,000 (second half: ${late.toFixed(1)})`);
    console.log(`${''.padEnd(22)} samples (KiB): ${samples.join(' ')}`);
  };

  console.log('private memory of the UI process (Private_Clean + Private_Dirty), after a warm-up of 1,000 each');
  await series('presses, focused', press);
  // The same with the panel hidden: no key reaches the page, only the grabbed shortcut.
  await program.driver.executeAsync(
    `window.webkit.messageHandlers.lucidra.postMessage({ cmd: 'window.hide', args: {} }).then(arguments[0], arguments[0]);`,
  );
  await series('presses, hidden', press);
  await series('bridge calls', calls);

  // The same presses with a bare WebKitGTK window focused: it sees the same Ctrl and Shift
  // presses as the focused panel did, while the hidden program still takes the grabbed key.
  floor = start(floorExe, [], { env: { ...program.env, BENCH_ACCELERATION: 'never' } });
  const floorPid = floor.child.pid!;
  const floorWindow = await waitFor('the bare window', async () => {
    const found = await run('xdotool', ['search', '--onlyvisible', '--pid', String(floorPid)], program.env).catch(() => '');
    return found.split('\n').filter(Boolean)[0];
  });
  await run('xdotool', ['windowfocus', '--sync', floorWindow], program.env);
  await series('bare window, focused', press, floorPid);
  console.log(`events delivered: ${await events()}`);
  console.log('goal: a slope under 50 KiB per 1,000');
} finally {
  await stop(floor);
  await program.stop();
  await display.close();
}
