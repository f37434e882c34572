// Memory of the program resident in the tray beside a bare WebKitGTK window: the footprint of
// each process tree (each resident page once) shown just after start and hidden for a while,
// and each process's private memory. A second program, whose page is let go after
// RELEASE_AFTER_MS hidden (the ten minutes shortened), is measured beside them as long after that.
import { hideWith, sleep, startUntilLoaded, stopStarted } from '../launch.mjs';
import { footprintByOwner, privateMiB, tree } from '../process_tree.mjs';

const [floorExe, programExe, hiddenArg] = process.argv.slice(2);
const hiddenSeconds = Number(hiddenArg ?? 60);
// Long enough for the page's start-up work (its first update check among it) to end.
const SHOWN_SETTLE_MS = 3000;

const NEVER = { BENCH_ACCELERATION: 'never' };
const RELEASE_AFTER_MS = 10000;

function measure(started) {
  const pid = started.child.pid;
  const processes = tree(pid).map(({ pid: p, name }) => {
    const { dirty, clean } = privateMiB(p);
    return `${name} ${dirty.toFixed(1)}+${clean.toFixed(1)}`;
  });
  const owners = footprintByOwner(pid);
  const footprint = [...owners.values()].reduce((sum, mib) => sum + mib, 0);
  return { footprint, owners, processes: processes.join(', ') };
}

const rows = [];
const row = (label, m) => rows.push(`  ${label.padEnd(34)} ${m.footprint.toFixed(1).padStart(6)} MiB   (${m.processes})`);

// Shown after start: a bare window and the program, one after the other.
const shownFloor = await startUntilLoaded(floorExe, {});
await sleep(SHOWN_SETTLE_MS);
const floorShown = measure(shownFloor);
await stopStarted(shownFloor);

// Hidden first and let go, then measured as long after its release as the others are hidden.
const released = await startUntilLoaded(programExe, { LUCIDRA_TEST_PAGE_RELEASE_MS: String(RELEASE_AFTER_MS) });
await sleep(SHOWN_SETTLE_MS);
await hideWith(released, ['Tab', 'Tab', 'Return']);
await sleep(RELEASE_AFTER_MS + 1000);

const program = await startUntilLoaded(programExe, {});
await sleep(SHOWN_SETTLE_MS);
const programShown = measure(program);

// "Keep in System Tray" on the welcome screen: the second stop of the Tab order.
await hideWith(program, ['Tab', 'Tab', 'Return']);
const hiddenFloors = await Promise.all([
  startUntilLoaded(floorExe, { BENCH_HIDE: '1', ...NEVER }),
  startUntilLoaded(floorExe, { BENCH_HIDE: '1' }),
]);
await sleep(hiddenSeconds * 1000);
const [floorNever, floorDefault] = hiddenFloors.map(measure);
const programHidden = measure(program);
const programReleased = measure(released);

await Promise.all([program, released, ...hiddenFloors].map(stopStarted));

const ratio = (a, b) => (a.footprint / b.footprint).toFixed(3);
console.log('footprint: each resident page of the process tree once; in brackets each process\'s private memory in MiB, dirty+clean');
console.log(`hidden for ${hiddenSeconds} s:`);
row('bare window, no compositing', floorNever);
row('bare window, default compositing', floorDefault);
row('program', programHidden);
row(`program, page let go after ${RELEASE_AFTER_MS / 1000} s`, programReleased);
console.log(rows.splice(0).join('\n'));
console.log(`  program / bare window, no compositing: ${ratio(programHidden, floorNever)}; / default compositing: ${ratio(programHidden, floorDefault)}`);
console.log(`  program with its page let go / bare window, no compositing: ${ratio(programReleased, floorNever)} (goal: <= 0.85)`);
console.log(`shown, ${SHOWN_SETTLE_MS / 1000} s after the page loaded:`);
row('bare window, default compositing', floorShown);
row('program', programShown);
console.log(rows.splice(0).join('\n'));
console.log(`  program / bare window, default compositing: ${ratio(programShown, floorShown)} (goal: <= 0.85)`);

// Where two footprints differ, by what maps the pages. Each page is counted once in its tree, so
// a library's code counts whichever process touched it, unlike a per-process figure.
function differences(a, b, min = 0.4) {
  const names = new Set([...a.owners.keys(), ...b.owners.keys()]);
  const deltas = [...names].map((n) => [n, (a.owners.get(n) ?? 0) - (b.owners.get(n) ?? 0)]);
  const shown = deltas.filter(([, d]) => Math.abs(d) >= min).sort((x, y) => y[1] - x[1]);
  const rest = deltas.filter(([, d]) => Math.abs(d) < min).reduce((sum, [, d]) => sum + d, 0);
  const line = (label, d) => `  ${(d >= 0 ? '+' : '') + d.toFixed(1)}`.padEnd(10) + label;
  return [...shown.map(([n, d]) => line(n, d)), line(`the rest (each under ${min} MiB)`, rest)].join('\n');
}
console.log(`hidden program against the hidden bare window without compositing, MiB by what maps the pages:`);
console.log(differences(programHidden, floorNever));
