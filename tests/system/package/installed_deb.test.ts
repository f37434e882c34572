// The .deb unpacked with dpkg -x into a temporary root and its executable started from there:
// it shows the panel, and the desktop finds its entry as the lucidra: address handler.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from '../harness/display.ts';
import { Program } from '../harness/program.ts';
import { run } from '../harness/processes.ts';

const deb = process.env.LUCIDRA_DEB;
let display: Display;
let root: string;

before(async () => {
  assert.ok(deb && fs.existsSync(deb), `LUCIDRA_DEB names no package: ${deb}`);
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'lucidra-deb-root-'));
  await run('dpkg', ['-x', deb, root]);
  display = await startDisplay();
});

after(async () => {
  await display?.close();
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

test('the unpacked executable starts and shows the panel', async () => {
  const program = await Program.launch(display, { executable: path.join(root, 'usr/bin/lucidra-desktop'), attach: false });
  try {
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(program.process.child.exitCode, null, `the program ended: ${program.output()}`);
    assert.equal((await program.x.windowsNamed('Lucidra')).length, 1);
  } finally {
    await program.stop();
  }
});

test('the desktop entry in the package handles lucidra: addresses', async () => {
  // The cache refresh of the package's postinst, which dpkg -x does not run.
  await run('update-desktop-database', [path.join(root, 'usr/share/applications')]);
  // The desktop skips an entry whose program is not on the PATH, as /usr/bin is after an install.
  const env = {
    ...process.env,
    PATH: `${path.join(root, 'usr/bin')}:${process.env.PATH}`,
    XDG_DATA_DIRS: path.join(root, 'usr/share'),
    XDG_DATA_HOME: path.join(root, 'home-data'),
  };
  const answer = await run('gio', ['mime', 'x-scheme-handler/lucidra'], env);
  assert.match(answer, /Registered applications:\s*\n\s*com\.brennoc\.lucidra-desktop\.desktop/);
});
