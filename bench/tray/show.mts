// Show latency of the signed-in program's hidden panel: the shortcut's key at the X server (sent
// through XTest) to the panel's window mapped, measured by bench_show_latency; the same key hides
// it between rounds. Then the show after the page was let go (the release delay shortened to
// RELEASE_AFTER_MS): the key to the panel mapped with its content drawn, beside a cold start's time
// from exec to the panel loaded, taken in turn in the same run. The shortcut is held by the
// signed-in panel, so this start signs in at the development service. The program runs as users run
// it, without the test automation (a cold start has none either): it starts in the tray, signs in
// through a sign-in link handed to a second launch, and its panel is hidden with the shortcut.
//   node --import tsx show.mts LATENCY_EXE ROUNDS [RELEASE_ROUNDS]   (in session.sh, on a private network)
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay } from '../../tests/system/harness/display.ts';
import { childrenNamed, waitFor } from '../../tests/system/harness/processes.ts';
import { executable, Program } from '../../tests/system/harness/program.ts';
import { exchangedTokens, signInToken } from '../../tests/system/harness/service.ts';
import { startUntilLoaded, stopStarted } from '../launch.mjs';

// Longer than the rounds without a release keep the panel hidden (0.7 s) and than the wait
// after sign-in, so that only the rounds meant for it find the page let go.
const RELEASE_AFTER_MS = 8000;

const [latencyExe, roundsArg, releaseRoundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg ?? 20);
const releaseRounds = Number(releaseRoundsArg ?? 10);
const display = await startDisplay();
const service = await startService({ apiPort: 8787, releasePort: 8788 });
const program = await Program.launch(display, {
  args: ['--in-tray'],
  shown: false,
  attach: false,
  env: {
    LUCIDRA_TEST_PAGE_RELEASE_MS: String(RELEASE_AFTER_MS),
    LUCIDRA_STARTUP_TRACE: '1',
    LUCIDRA_AUTOMATION: undefined,
    WEBKIT_INSPECTOR_SERVER: undefined,
  },
});
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
const webProcesses = () => childrenNamed(program.process.child.pid!, 'WebKitWebProcess').length;
const load = () => os.loadavg().map((x) => x.toFixed(2)).join(' ');
const at = (values: number[], q: number) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(q * sorted.length) - 1)];
};
const figures = (values: number[]) => `median ${at(values, 0.5).toFixed(1)} ms, p95 ${at(values, 0.95).toFixed(1)} ms`;
const list = (values: number[]) => `[${values.map((x) => x.toFixed(1)).join(' ')}]`;

try {
  // The page, loaded in the tray, passes the welcome screen; the link shows it signed in. The link
  // is handed over again until the page has taken it.
  await waitFor('the page to load', async () => program.output().includes('lucidra: page loaded'));
  const token = await signInToken('bench@example.com');
  await waitFor('the sign-in', async () => {
    const link = await program.launchAgain([`lucidra://auth/callback?token=${token}`]);
    if (link.code !== 0) throw new Error(`the sign-in link was refused: ${link.output}`);
    await new Promise((r) => setTimeout(r, 1000));
    return (await exchangedTokens()).includes(token);
  });
  await waitFor('the panel to show', panelVisible);
  // Signed in, the panel's page registers the shortcut; once it has, the shortcut hides the panel.
  await waitFor('the shortcut to hide the panel', async () => {
    await program.x.key('ctrl+shift+a');
    await new Promise((r) => setTimeout(r, 1000));
    return !(await panelVisible());
  }, 20000);
  await new Promise((r) => setTimeout(r, 5000));

  const loadBefore = load();
  const latencies = execFileSync(latencyExe, ['Lucidra', String(rounds)], { env: program.env })
    .toString().trim().split(' ').map(Number);
  console.log(`show latency (shortcut key at the X server -> panel mapped), ${rounds} rounds: ${figures(latencies)}, first ${latencies[0].toFixed(1)} ms`);
  console.log(`  ${list(latencies)}  load average before ${loadBefore}, after ${load()}`);
  if (webProcesses() === 0) throw new Error('the page was let go during the rounds without a release');

  // In turn: a cold start (the program in a fresh home, exec to its panel loaded), then a show of
  // the panel whose page was let go meanwhile.
  const cold: number[] = [];
  const mapped: number[] = [];
  const painted: number[] = [];
  const loadBeforeRelease = load();
  for (let round = 0; round < releaseRounds; round++) {
    const started = performance.now();
    const fresh = await startUntilLoaded(executable, { DISPLAY: display.name, GDK_BACKEND: 'x11' });
    cold.push(performance.now() - started);
    await stopStarted(fresh);
    await waitFor('the page to be let go', async () => webProcesses() === 0, RELEASE_AFTER_MS + 20000);
    const [map, paint] = execFileSync(latencyExe, ['Lucidra', '1', '--painted'], { env: program.env })
      .toString().trim().split('/').map(Number);
    mapped.push(map);
    painted.push(paint);
  }
  console.log(`show after the page was let go (key -> panel mapped with its content drawn), ${releaseRounds} rounds: ${figures(painted)}; mapped ${figures(mapped)}`);
  console.log(`  ${list(painted)}`);
  console.log(`cold start (exec -> panel loaded), ${releaseRounds} rounds, in turn with those: ${figures(cold)}`);
  console.log(`  ${list(cold)}  load average before ${loadBeforeRelease}, after ${load()}`);
  const ratio = (q: number) => (at(painted, q) / at(cold, q)).toFixed(2);
  console.log(`  show after a release / cold start: median ${ratio(0.5)}, p95 ${ratio(0.95)} (goal: <= 0.6)`);
} finally {
  await program.stop();
  await service.stop();
  await display.close();
}
