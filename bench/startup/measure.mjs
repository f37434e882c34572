// Times the floor program and Lucidra side by side from exec to "page loaded", alternating
// rounds so both see the same machine load, and prints both medians and their ratio.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { freshHome } from '../fresh_home.mjs';
import { treePssMiB } from '../process_tree.mjs';

const [floorExe, programExe, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg ?? 7);

function timeToLoad(exe, extraEnv = {}) {
  const { home, env } = freshHome('lucidra-bench-', extraEnv);
  return new Promise((resolve, reject) => {
    const started = process.hrtime.bigint();
    const child = spawn(exe, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    let loaded = false;
    const timer = setTimeout(() => child.kill('SIGKILL'), 30000);
    child.stderr.on('data', async (d) => {
      err += d;
      if (!loaded && err.includes('lucidra: page loaded')) {
        loaded = true;
        const ms = Number(process.hrtime.bigint() - started) / 1e6;
        // Let the first frame settle before reading memory.
        await new Promise((r) => setTimeout(r, 500));
        memory.push(treePssMiB(child.pid));
        child.kill('SIGTERM');
        child.once('exit', () => {
          clearTimeout(timer);
          setTimeout(() => fs.rm(home, { recursive: true, force: true, maxRetries: 5 }, () => {}), 1000);
          resolve(ms);
        });
      }
    });
    child.once('exit', (code) => loaded || reject(new Error(`${exe} exited (${code}) before loading: ${err}`)));
  });
}

let memory = [];
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const floor = [];
const program = [];
await timeToLoad(floorExe); // warm the file cache once for both
await timeToLoad(programExe);
for (let i = 0; i < rounds; i++) {
  floor.push(await timeToLoad(floorExe));
  program.push(await timeToLoad(programExe));
}
const memoryOf = async (exe, env) => {
  memory = [];
  for (let i = 0; i < 3; i++) await timeToLoad(exe, env);
  return median(memory);
};
const f = median(floor);
const p = median(program);
console.log(`rounds: ${rounds}`);
console.log(`floor   (bare GTK + WebKitGTK, custom scheme): median ${f.toFixed(1)} ms  [${floor.map((x) => x.toFixed(0)).join(' ')}]`);
console.log(`program (lucidra-desktop):                    median ${p.toFixed(1)} ms  [${program.map((x) => x.toFixed(0)).join(' ')}]`);
console.log(`ratio program / floor: ${(p / f).toFixed(3)} (goal: <= 1.10)`);
console.log(`memory after load (PSS of the process tree, median of 3):`);
console.log(`  floor, compositing default: ${(await memoryOf(floorExe, {})).toFixed(1)} MiB`);
console.log(`  floor, compositing never:   ${(await memoryOf(floorExe, { BENCH_ACCELERATION: 'never' })).toFixed(1)} MiB`);
console.log(`  program:                    ${(await memoryOf(programExe, {})).toFixed(1)} MiB`);
