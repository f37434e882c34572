// Memory of the program resident in the tray beside a bare WebKitGTK window: the footprint of
// each process tree (each resident page once) shown just after start and hidden for a while,
// and each process's private memory.
import { hideWith, sleep, startUntilLoaded, stopStarted } from '../launch.mjs';
import { footprintMiB, privateMiB, tree } from '../process_tree.mjs';

const [floorExe, programExe, hiddenArg] = process.argv.slice(2);
const hiddenSeconds = Number(hiddenArg ?? 60);
// Long enough for the page's start-up work (its first update check among it) to end.
const SHOWN_SETTLE_MS = 3000;

const NEVER = { BENCH_ACCELERATION: 'never' };

function measure(started) {
  const pid = started.child.pid;
  const processes = tree(pid).map(({ pid: p, name }) => {
    const { dirty, clean } = privateMiB(p);
    return `${name} ${dirty.toFixed(1)}+${clean.toFixed(1)}`;
  });
  return { footprint: footprintMiB(pid), processes: processes.join(', ') };
}

const rows = [];
const row = (label, m) => rows.push(`  ${label.padEnd(34)} ${m.footprint.toFixed(1).padStart(6)} MiB   (${m.processes})`);

// Shown after start: a bare window and the program, one after the other.
const shownFloor = await startUntilLoaded(floorExe, {});
await sleep(SHOWN_SETTLE_MS);
const floorShown = measure(shownFloor);
await stopStarted(shownFloor);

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

await Promise.all([program, ...hiddenFloors].map(stopStarted));

const ratio = (a, b) => (a.footprint / b.footprint).toFixed(3);
console.log('footprint: each resident page of the process tree once; in brackets each process\'s private memory in MiB, dirty+clean');
console.log(`hidden for ${hiddenSeconds} s:`);
row('bare window, no compositing', floorNever);
row('bare window, default compositing', floorDefault);
row('program', programHidden);
console.log(rows.splice(0).join('\n'));
console.log(`  program / bare window, no compositing: ${ratio(programHidden, floorNever)} (goal: <= 1.00); / default compositing: ${ratio(programHidden, floorDefault)}`);
console.log(`shown, ${SHOWN_SETTLE_MS / 1000} s after the page loaded:`);
row('bare window, default compositing', floorShown);
row('program', programShown);
console.log(rows.splice(0).join('\n'));
console.log(`  program / bare window, default compositing: ${ratio(programShown, floorShown)} (goal: <= 0.85)`);
