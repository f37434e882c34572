// Starts a benchmarked program in a fresh HOME and waits for its page to load; stops it again.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { freshHome } from './fresh_home.mjs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function startUntilLoaded(exe, extra) {
  const { home, env } = freshHome('lucidra-bench-', { NO_AT_BRIDGE: '1', ...extra });
  const child = spawn(exe, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let err = '';
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${exe} did not load: ${err}`)), 30000);
    child.stderr.on('data', (d) => {
      err += d;
      if (err.includes('lucidra: page loaded')) {
        clearTimeout(timer);
        resolve({ child, home, env });
      }
    });
    child.once('exit', (code) => reject(new Error(`${exe} exited (${code}): ${err}`)));
  });
}

export async function stopStarted(started) {
  if (started.child.exitCode === null && started.child.signalCode === null) {
    const exited = new Promise((resolve) => started.child.once('exit', resolve));
    started.child.kill('SIGTERM');
    await exited;
  }
  fs.rm(started.home, { recursive: true, force: true, maxRetries: 5 }, () => {});
}

// The program's panel window while it is shown, else an empty text.
export function visiblePanels(env) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Lucidra$'], { env }).toString().trim();
  } catch {
    return '';
  }
}

// Presses keys in the focused window and waits until the program's panel is hidden.
export async function hideWith(program, keys) {
  execFileSync('xdotool', ['key', '--delay', '100', ...keys], { env: program.env });
  for (let i = 0; i < 50 && visiblePanels(program.env); i++) await sleep(100);
  if (visiblePanels(program.env)) throw new Error(`the panel did not hide on ${keys.join(' ')}`);
}
