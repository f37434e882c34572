// A fresh HOME with its own XDG folders for each benchmarked start, so that no start reads what
// another one left behind.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function freshHome(prefix, extraEnv = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const runtime = path.join(home, 'runtime');
  fs.mkdirSync(runtime, { mode: 0o700 });
  return {
    home,
    env: {
      ...process.env,
      HOME: home,
      XDG_CONFIG_HOME: path.join(home, '.config'),
      XDG_DATA_HOME: path.join(home, '.local/share'),
      XDG_CACHE_HOME: path.join(home, '.cache'),
      XDG_RUNTIME_DIR: runtime,
      LUCIDRA_STARTUP_TRACE: '1',
      ...extraEnv,
    },
  };
}
