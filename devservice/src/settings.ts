// The service's settings from the environment.
import type { StartOptions } from './server.ts';

function port(env: NodeJS.ProcessEnv, name: string, fallback: number): number {
  const raw = env[name];
  if (raw === undefined || raw === '') return fallback;
  const value = Number(raw);
  if (!/^\d+$/.test(raw) || value > 65535) throw new Error(`${name} must be a port number, not "${raw}"`);
  return value;
}

export function readSettings(env: NodeJS.ProcessEnv): StartOptions {
  return {
    apiPort: port(env, 'LUCIDRA_DEV_API_PORT', 8787),
    releasePort: port(env, 'LUCIDRA_DEV_RELEASE_PORT', 8788),
    dataDir: env.LUCIDRA_DEV_DATA_DIR || null,
    releaseKeyPath: env.LUCIDRA_DEV_RELEASE_KEY || undefined,
  };
}
