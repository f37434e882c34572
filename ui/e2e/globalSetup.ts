import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { TestProject } from 'vitest/node';
import { build } from 'vite';
import { ACCOUNTS, SERVICE } from './service';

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
  process.env.VITE_LUCIDRA_SERVICE_ORIGIN = SERVICE;
  process.env.VITE_LUCIDRA_ACCOUNTS_ORIGIN = ACCOUNTS;
  await build({ root: uiDir, logLevel: 'warn', build: { outDir: dir, emptyOutDir: true } });
  return { dir, cleanup: () => rmSync(dir, { recursive: true, force: true }) };
}

/**
 * Starts the development service on its default ports, in a process group of its own, and waits
 * until this very process says it is ready (another one on the same ports would make it exit)
 * and its API answers.
 */
async function startService(): Promise<ChildProcess> {
  const service = spawn('npm', ['--prefix', resolve(uiDir, '../devservice'), 'start'], {
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const ready = new Promise<void>((resolveReady, reject) => {
    service.stdout!.on('data', (chunk) => {
      output += chunk;
      if (output.includes('devservice ready')) resolveReady();
    });
    service.stderr!.on('data', (chunk) => (output += chunk));
    service.on('exit', () => reject(new Error(`The development service stopped:\n${output}`)));
  });
  await ready;
  const answer = await fetch(`${SERVICE}/api/config`);
  if (!answer.ok) throw new Error(`The development service answered ${answer.status} to /api/config`);
  return service;
}

export default async function setup(project: TestProject) {
  const ui = await builtUi();
  project.provide('uiDist', ui.dir);
  let service: ChildProcess;
  try {
    service = await startService();
  } catch (error) {
    ui.cleanup();
    throw error;
  }
  return () => {
    if (service.exitCode === null) process.kill(-service.pid!, 'SIGTERM');
    ui.cleanup();
  };
}
