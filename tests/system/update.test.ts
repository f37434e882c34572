// The self-updater in the real program against the development service's release host: a newer
// release replaces the program's own file and the program starts again from it; a release whose
// signature does not verify changes nothing, and leaves no HTTP library mapped.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay, type Display } from './harness/display.ts';
import { executable, Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';
import { SERVICE } from './harness/service.ts';


let display: Display;
let service: Awaited<ReturnType<typeof startService>>;
let trustFile: string;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lucidra-update-'));

before(async () => {
  display = await startDisplay();
  service = await startService({ apiPort: 8787, releasePort: 8788 });
  // The release host's certificate authority, trusted the standard way.
  trustFile = path.join(scratch, 'release-ca.pem');
  fs.writeFileSync(trustFile, await (await fetch(`${SERVICE}/__control/ca`)).text());
});

after(async () => {
  await service?.stop();
  await display?.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

async function control(pathname: string, body: unknown): Promise<unknown> {
  const answer = await fetch(`${SERVICE}${pathname}`, { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  assert.equal(answer.status, 200, await answer.clone().text());
  return answer.json();
}
const releaseFetches = async () =>
  ((await (await fetch(`${SERVICE}/__control/log`)).json()) as Array<{ method: string; path: string }>).filter(
    (entry) => entry.method === 'GET' && entry.path.startsWith('/releases/') && !entry.path.endsWith('latest.json'),
  ).length;

// A per-user install: a copy of the program in a folder the user may write.
function install(name: string): string {
  const file = path.join(scratch, name, 'lucidra-desktop');
  fs.mkdirSync(path.dirname(file));
  fs.copyFileSync(executable, file);
  fs.chmodSync(file, 0o755);
  return file;
}

test('a newer release replaces the program file and the program starts again from it', async () => {
  await fetch(`${SERVICE}/__control/reset`, { method: 'POST' });
  const file = install('newer');
  // A newer build: this build with its version text made 9.9.9 (same length, so the ELF file
  // stays valid).
  const built = fs.readFileSync(executable);
  const versionAt = built.indexOf('\x001.0.0\x00');
  assert.ok(versionAt > 0 && built.indexOf('\x001.0.0\x00', versionAt + 1) < 0, 'one version text in the build');
  const newer = Buffer.from(built);
  newer.write('9.9.9', versionAt + 1, 'latin1');
  await control('/__control/release', { version: '9.9.9', file: newer.toString('base64'), fileName: 'lucidra-desktop' });

  const program = await Program.launch(display, { executable: file, attach: false, env: { SSL_CERT_FILE: trustFile } });
  try {
    await waitFor('the download of the release', async () => (await releaseFetches()) > 0, 60000);
    // Once it has been fetched, the release host offers this program's own version again, so
    // the new start finds nothing newer.
    await control('/__control/release', { version: '1.0.0' });
    await waitFor('the program file to be replaced', async () => fs.readFileSync(file).equals(newer), 60000);
    assert.equal(fs.statSync(file).mode & 0o777, 0o755);
    assert.deepEqual(fs.readdirSync(path.dirname(file)), ['lucidra-desktop']);
    // The running image was the old file; after the restart the process runs the new one.
    const image = () => fs.readlinkSync(`/proc/${program.process.child.pid}/exe`);
    await waitFor('the program to run the new file', async () => image() === file, 60000);
    // One panel on the screen, and its page is the new version's (window ids can be reused by
    // the new start's display connection, so they tell nothing apart).
    await program.attachDriver();
    assert.equal((await program.x.windowsNamed('Lucidra')).length, 1);
    assert.deepEqual(await program.call('app.version'), { ok: true, value: '9.9.9' });
  } catch (e) {
    throw new Error(`${(e as Error).message}\n--- program output ---\n${program.output()}`);
  } finally {
    await program.stop();
  }
});

test('a release whose signature does not verify writes nothing and keeps the program running', async () => {
  await fetch(`${SERVICE}/__control/reset`, { method: 'POST' });
  const file = install('tampered');
  const before = fs.readFileSync(file);
  const other = Buffer.concat([before, Buffer.from('\nnot what was signed\n')]);
  await control('/__control/release', { version: '9.9.9', file: other.toString('base64'), fileName: 'lucidra-desktop', tamperSignature: true });

  const program = await Program.launch(display, { executable: file, env: { SSL_CERT_FILE: trustFile } });
  try {
    await waitFor('the download of the release', async () => (await releaseFetches()) > 0, 60000);
    // The page leaves the update screen when the install fails.
    await waitFor('the welcome screen back', () =>
      program.driver.execute<boolean>('return document.querySelector("h1")?.textContent === "Welcome to Lucidra"'),
    );
    assert.ok(fs.readFileSync(file).equals(before));
    assert.deepEqual(fs.readdirSync(path.dirname(file)), ['lucidra-desktop']);
    assert.equal(program.process.child.exitCode, null);
    // The check and the download ran in children: the HTTP and TLS libraries never entered the
    // program.
    const maps = fs.readFileSync(`/proc/${program.process.child.pid}/maps`, 'utf8');
    for (const library of ['/libcurl.so', '/libssl.so', '/libcrypto.so'])
      assert.ok(!maps.includes(library), `${library.slice(1)} is mapped in the program after the update ended`);
  } finally {
    await program.stop();
  }
});
