import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { TestProject } from 'vitest/node';
import { build } from 'vite';
import { SERVICE } from './service';

declare module 'vitest' {
  export interface ProvidedContext {
    uiDist: string;
  }
}

const uiDir = resolve(import.meta.dirname, '..');

/** The built UI: the folder named by LUCIDRA_UI_DIST, else a fresh build into a temporary one. */
async function builtUi(): Promise<{ dir: string; cleanup(): void }> {
  const given = process.env.LUCIDRA_UI_DIST;
  if (given) return { dir: given, cleanup: () => undefined };
  const dir = mkdtempSync(join(tmpdir(), 'lucidra-ui-'));
  await build({ root: uiDir, logLevel: 'warn', build: { outDir: dir, emptyOutDir: true } });
  return { dir, cleanup: () => rmSync(dir, { recursive: true, force: true }) };
}

/** Starts the development service on its default ports, in a process group of its own. */
async function startService(): Promise<ChildProcess> {
  const service = spawn('npm', ['--prefix', resolve(uiDir, '../devservice'), 'start'], {
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  service.stdout!.on('data', (chunk) => (output += chunk));
  service.stderr!.on('data', (chunk) => (output += chunk));
  for (;;) {
    if (service.exitCode !== null) throw new Error(`The development service stopped:\n${output}`);
    try {
      if ((await fetch(`${SERVICE}/api/config`)).ok) return service;
    } catch {
      // Not listening yet.
    }
    await new Promise((done) => setTimeout(done, 200));
  }
}

export default async function setup(project: TestProject) {
  const ui = await builtUi();
  project.provide('uiDist', ui.dir);
  const service = await startService();
  return () => {
    process.kill(-service.pid!, 'SIGTERM');
    ui.cleanup();
  };
}
