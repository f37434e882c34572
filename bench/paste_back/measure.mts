// Time from Replace to the rewrite in the target window: the real program under Xvfb with a
// window manager, a GTK entry as the target, ROUNDS rounds (default 10) of copy, shortcut,
// Simplify and Replace. Prints each round and the median.
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay } from '../../tests/system/harness/display.ts';
import { EntryWindow, startWindowManager } from '../../tests/system/harness/otherProgram.ts';
import { waitFor } from '../../tests/system/harness/processes.ts';
import { Program } from '../../tests/system/harness/program.ts';
import { SERVICE, signInToken } from '../../tests/system/harness/service.ts';

const rounds = Number(process.env.ROUNDS ?? 10);
const display = await startDisplay();
const wm = await startWindowManager(display);
const service = await startService({ apiPort: 8787, releasePort: 8788 });
const program = await Program.launch(display);
const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
const times: number[] = [];
try {
  await program.driver.click('button.button.primary');
  const token = await signInToken('bench@example.com');
  // The free plan's five uses would not last the rounds.
  await fetch(`${SERVICE}/__control/accounts`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify({ email: 'bench@example.com', plan: 'pro' }) });
  await program.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
  await waitFor('the persona list', () => page<boolean>('return document.querySelectorAll("#persona option").length > 1'));
  for (let round = 0; round < rounds; round++) {
    const text = `Round ${round}: we will utilize the aforementioned methodology subsequently.`;
    const entry = await EntryWindow.open(display, `Bench ${round}`, text);
    await program.x.mouse(['windowactivate', '--sync', entry.id]);
    await program.x.key('ctrl+a');
    await program.x.key('ctrl+c');
    await waitFor('the copy', async () => (await program.x.clipboard()) === text);
    if (await panelVisible()) await program.x.key('ctrl+shift+a');
    await program.x.key('ctrl+shift+a');
    await waitFor('the text in the panel', () => page<boolean>('return document.querySelector("textarea").value === arguments[0]', text));
    await page('document.querySelector("button.button.primary.wide").click()');
    const rewrite = await waitFor('the rewrite', async () => {
      const shown = await page<string | null>('return document.querySelector(".result-text")?.textContent || null');
      return shown && shown.startsWith(`Round ${round}`) ? shown : undefined;
    });
    const started = performance.now();
    await page('document.querySelector(".replace-button").click()');
    // The entry reports each change on its output at once; polled every 5 ms here.
    while (entry.text() !== rewrite) await new Promise((r) => setTimeout(r, 5));
    times.push(performance.now() - started);
    console.log(`round ${round + 1}: ${times.at(-1)!.toFixed(0)} ms`);
    await entry.close();
  }
  times.sort((a, b) => a - b);
  console.log(`Replace to the text in the target window: median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, max ${times.at(-1)!.toFixed(0)} ms over ${rounds} rounds`);
} finally {
  await program.stop();
  await service.stop();
  await wm.close();
  await display.close();
}
