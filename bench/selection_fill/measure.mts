// The shortcut's key at the X server to the panel mapped and filled, with the clipboard fill
// alone ("Use the selected text" off, the fill as it was) and with the selection fill (words
// selected in a GTK entry), in alternating rounds of one run. The page notes when the text box
// receives the text; the press helper notes the key and the mapping on the same wall clock.
//   node --import tsx measure.mts PRESS_EXE ROUNDS   (in session.sh, on a private network)
import { execFileSync } from 'node:child_process';
import os from 'node:os';
import { EntryWindow } from '../../tests/system/harness/otherProgram.ts';
import { waitFor } from '../../tests/system/harness/processes.ts';
import { startSignedInDesk } from '../../tests/system/harness/signedIn.ts';

const [pressExe, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg ?? 20);
const ON_CLIPBOARD = 'The text on the clipboard for the clipboard fill.';
const SELECTED = 'the selected words';

const desk = await startSignedInDesk('bench@example.com');
const { display, program } = desk;
const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
const hide = async () => {
  await page('document.querySelector(\'button[aria-label="Close Panel"]\').click()');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
};

// Empties the text box and has it note, on the page's wall clock, when it receives `wanted`.
const watchFill = (wanted: string) =>
  page(`
    document.querySelector(".clear-button")?.click();
    const box = document.querySelector("textarea");
    const plain = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value");
    window.__filledAt = null;
    Object.defineProperty(box, "value", {
      configurable: true,
      get() { return plain.get.call(this); },
      set(text) {
        plain.set.call(this, text);
        if (text === arguments[0] && window.__filledAt === null) window.__filledAt = performance.timeOrigin + performance.now();
      },
    });`.replace('arguments[0]', JSON.stringify(wanted)));

const entry = await EntryWindow.open(display, 'Bench Entry', `We read ${SELECTED} here.`);
const figures = { clipboard: { mapped: [] as number[], filled: [] as number[] }, selection: { mapped: [] as number[], filled: [] as number[] } };
try {
  await new Promise((r) => setTimeout(r, 3000));
  const loadBefore = os.loadavg().map((x) => x.toFixed(2)).join(' ');

  for (let round = 0; round < 2 * rounds; round++) {
    const kind = round % 2 === 0 ? 'clipboard' : 'selection';
    await page(`localStorage.setItem("lucidra-selection-fill", JSON.stringify({ state: { useSelection: ${kind === 'selection'} }, version: 0 }))`);
    await program.x.setClipboard(ON_CLIPBOARD);
    await program.x.mouse(['windowactivate', '--sync', entry.id]);
    await program.x.key('Home');
    for (let i = 0; i < 2; i++) await program.x.key('ctrl+Right');
    for (let i = 0; i < 3; i++) await program.x.key('ctrl+shift+Right');
    const wanted = kind === 'selection' ? ` ${SELECTED}` : ON_CLIPBOARD;
    await watchFill(wanted);
    await new Promise((r) => setTimeout(r, 300));
    const [pressed, mapped] = execFileSync(pressExe, ['Lucidra'], { env: program.env }).toString().trim().split(' ').map(Number);
    const filledAt = await waitFor('the fill', async () => (await page<number | null>('return window.__filledAt')) ?? undefined, 5000);
    figures[kind].mapped.push(mapped - pressed);
    figures[kind].filled.push(Math.max(filledAt, mapped) - pressed);
    await hide();
    await new Promise((r) => setTimeout(r, 500));
  }

  const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const p95 = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.ceil(0.95 * xs.length) - 1)];
  console.log(`shortcut key at the X server -> panel mapped and filled, ${rounds} rounds each, alternating:`);
  for (const kind of ['clipboard', 'selection'] as const) {
    const { mapped, filled } = figures[kind];
    console.log(`  ${kind === 'clipboard' ? 'clipboard fill (setting off)' : 'selection fill (setting on) '}: filled median ${median(filled).toFixed(1)} ms, p95 ${p95(filled).toFixed(1)} ms; mapped median ${median(mapped).toFixed(1)} ms`);
    console.log(`    filled [${filled.map((x) => x.toFixed(1)).join(' ')}]`);
  }
  console.log(`  selection read adds (median filled): ${(median(figures.selection.filled) - median(figures.clipboard.filled)).toFixed(1)} ms`);
  console.log(`  load average before ${loadBefore}, after ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}`);
} finally {
  await entry.close();
  await desk.close();
}
