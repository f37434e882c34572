// Show latency of the signed-in program's hidden panel: the shortcut's key at the X server (sent
// through XTest) to the panel's window mapped, measured by bench_show_latency; the same key hides
// it between rounds. The shortcut is held by the signed-in panel, so this start signs in at the
// development service.
//   node --import tsx show.mts LATENCY_EXE ROUNDS      (in session.sh, on a private network)
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay } from '../../tests/system/harness/display.ts';
import { waitFor } from '../../tests/system/harness/processes.ts';
import { Program } from '../../tests/system/harness/program.ts';
import { signInToken } from '../../tests/system/harness/service.ts';

const [latencyExe, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg ?? 20);
const display = await startDisplay();
const service = await startService({ apiPort: 8787, releasePort: 8788 });
const program = await Program.launch(display);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
try {
  await program.driver.click('button.button.primary'); // "Open Lucidra Now"
  const token = await signInToken('bench@example.com');
  await program.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
  await waitFor('the persona list', () => program.driver.execute<boolean>('return document.querySelectorAll("#persona option").length > 1'));
  // Clicked from the page: a driver click would wait for the hidden window to answer.
  await program.driver.execute('document.querySelector(\'button[aria-label="Close Panel"]\').click()');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
  await new Promise((r) => setTimeout(r, 5000));

  const load = () => os.loadavg().map((x) => x.toFixed(2)).join(' ');
  const loadBefore = load();
  const latencies = execFileSync(latencyExe, ['Lucidra', String(rounds)], { env: program.env })
    .toString().trim().split(' ').map(Number);
  const sorted = [...latencies].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
  console.log(`show latency (shortcut key at the X server -> panel mapped), ${rounds} rounds: median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, first ${latencies[0].toFixed(1)} ms`);
  console.log(`  [${latencies.map((x) => x.toFixed(1)).join(' ')}]  load average before ${loadBefore}, after ${load()}`);
} finally {
  await program.stop();
  await service.stop();
  await display.close();
}
