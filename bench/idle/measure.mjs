// Wake-ups of an idle, hidden program: the program with its panel hidden and a bare WebKitGTK
// window (hidden after load) run side by side over the same interval; every process of each
// tree is counted by the context switches of all its threads.
import fs from 'node:fs';
import { hideWith, sleep, startUntilLoaded, stopStarted } from '../launch.mjs';
import { tree } from '../process_tree.mjs';

const [floorExe, programExe, secondsArg, settleArg] = process.argv.slice(2);
const seconds = Number(secondsArg ?? 240);
const settle = Number(settleArg ?? 60);
const bucketSeconds = 30;

// Context switches of each live thread of a process, by thread id.
function threadSwitches(pid) {
  const counts = new Map();
  let tasks = [];
  try {
    tasks = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return counts;
  }
  for (const task of tasks) {
    try {
      const status = fs.readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8');
      const name = /^Name:\s+(.*)$/m.exec(status)[1];
      counts.set(task, { name, count: Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)[1]) +
        Number(/^nonvoluntary_ctxt_switches:\s+(\d+)/m.exec(status)[1]) });
    } catch {}
  }
  return counts;
}

const floor = await startUntilLoaded(floorExe, { BENCH_HIDE: '1' });
const program = await startUntilLoaded(programExe, {});
// Escape hides the panel, as a user would after using it.
await sleep(1000);
await hideWith(program, ['Escape']);
await sleep(settle * 1000); // let start-up work (page scripts, first collections) settle

// Sampled every second, so that short-lived threads (thread pools) are counted too: a thread
// first seen during the interval counts with all its switches.
const roots = [floor, program];
const seen = roots.map(() => new Map()); // pid -> { name, threads: Map(tid -> count) }
const wakeups = roots.map(() => new Map()); // process name -> switches during the interval
const byThread = roots.map(() => new Map()); // "process/thread" -> switches during the interval
const buckets = roots.map(() => []); // switches in each half minute, to show how the rate decays
const sample = (counting, second) => {
  roots.forEach((root, i) => {
    for (const { pid, name } of tree(root.child.pid)) {
      const known = seen[i].get(pid);
      const now = threadSwitches(pid);
      if (counting) {
        let delta = 0;
        for (const [tid, { name: thread, count }] of now) {
          const d = count - (known?.threads.get(tid)?.count ?? 0);
          delta += d;
          const key = `${name}/${thread}`;
          byThread[i].set(key, (byThread[i].get(key) ?? 0) + d);
        }
        wakeups[i].set(name, (wakeups[i].get(name) ?? 0) + delta);
        const b = Math.floor(second / bucketSeconds);
        buckets[i][b] = (buckets[i][b] ?? 0) + delta;
      }
      seen[i].set(pid, { name, threads: now });
    }
  });
};
sample(false);
for (let s = 0; s < seconds; s++) {
  await sleep(1000);
  sample(true, s);
}

console.log(`idle and hidden for ${seconds} s after ${settle} s: wake-ups per second (context switches of all threads)`);
for (const [i, label] of ['bare window', 'program'].entries()) {
  const rows = [...wakeups[i]].map(([name, n]) => `${name} ${(n / seconds).toFixed(2)}`);
  const sum = [...wakeups[i].values()].reduce((a, b) => a + b, 0) / seconds;
  console.log(`  ${label.padEnd(12)} ${sum.toFixed(2)} in all   (${rows.join(', ')})`);
  const busiest = [...byThread[i]].filter(([, n]) => n > 0).sort((a, b) => b[1] - a[1]).slice(0, 6);
  const halves = buckets[i].map((n, b) => {
    const span = Math.min(bucketSeconds, seconds - b * bucketSeconds);
    return `${settle + b * bucketSeconds}s ${(n / span).toFixed(2)}`;
  });
  console.log(`    by half minute after hiding: ${halves.join(', ')}`);
  console.log(`    busiest threads: ${busiest.map(([t, n]) => `${t} ${(n / seconds).toFixed(2)}`).join(', ')}`);
}
console.log('goal: the program at most 0.3 a second in all');

await Promise.all([floor, program].map(stopStarted));
