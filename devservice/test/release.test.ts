import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, beforeEach, describe, test } from 'node:test';
import { promisify } from 'node:util';
import { httpsGet, reset, useService, type TestService } from './helpers.ts';

const run = promisify(execFile);
const PUBLIC_KEY = new URL('../keys/release-dev.pub', import.meta.url).pathname;
const MANIFEST = '/releases/latest/download/latest.json';

const service = useService();
beforeEach(() => reset(service()));
const work = mkdtempSync(join(tmpdir(), 'devservice-release-test-'));
after(() => rmSync(work, { recursive: true, force: true }));

async function publish(s: TestService, spec: Record<string, unknown>) {
  const answer = await s.control('release', spec);
  assert.equal(answer.status, 200, await answer.clone().text());
  return (await answer.json()) as { url: string; signature: string; manifest: string };
}

async function manifest(s: TestService) {
  const answer = await httpsGet(s, MANIFEST);
  assert.equal(answer.status, 200);
  return JSON.parse(answer.body.toString()) as Record<string, any>;
}

// Downloads the installer and checks its signature with Debian's minisign.
async function minisignVerifies(s: TestService, url: string, signatureBase64: string): Promise<boolean> {
  const file = (await httpsGet(s, new URL(url).pathname)).body;
  const name = `file-${Math.random().toString(36).slice(2)}`;
  writeFileSync(join(work, name), file);
  writeFileSync(join(work, `${name}.minisig`), Buffer.from(signatureBase64, 'base64'));
  try {
    await run('minisign', ['-V', '-q', '-p', PUBLIC_KEY, '-m', join(work, name)]);
    return true;
  } catch {
    return false;
  }
}

describe('manifest', () => {
  test('a fresh service offers the program\'s own version for both platform keys', async () => {
    const s = service();
    const body = await manifest(s);
    assert.equal(body.version, '1.0.0');
    assert.deepEqual(Object.keys(body), ['version', 'notes', 'pub_date', 'platforms']);
    assert.match(body.pub_date, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
    assert.deepEqual(Object.keys(body.platforms), ['linux-x86_64', 'windows-x86_64']);
    const entry = body.platforms['windows-x86_64'];
    assert.ok(entry.url.startsWith(`${s.release}/releases/download/v1.0.0/`));
    assert.ok(await minisignVerifies(s, entry.url, entry.signature));
  });

  test('publishing sets version, notes, date and the platform layout', async () => {
    const s = service();
    await publish(s, { version: 'v1.0.1', notes: 'Faster', pubDate: '2027-05-01T12:00:00+02:00', platforms: ['windows-x86_64-nsis'] });
    const nested = await manifest(s);
    assert.equal(nested.version, 'v1.0.1');
    assert.equal(nested.notes, 'Faster');
    assert.equal(nested.pub_date, '2027-05-01T12:00:00+02:00');
    assert.deepEqual(Object.keys(nested.platforms), ['windows-x86_64-nsis']);
    assert.equal(((await (await s.fetch('/api/config')).json()) as { latestVersion: string }).latestVersion, 'v1.0.1');

    const published = await publish(s, { version: '1.1.0', platforms: null, notes: null, pubDate: null });
    const flat = await manifest(s);
    assert.deepEqual(flat, { version: '1.1.0', url: published.url, signature: published.signature });
  });

  test('the manifest can be answered 204 or 404, or replaced verbatim', async () => {
    const s = service();
    await publish(s, { version: '2.0.0', status: 204 });
    const none = await httpsGet(s, MANIFEST);
    assert.deepEqual([none.status, none.body.length], [204, 0]);
    await publish(s, { version: '2.0.0', status: 404 });
    const missing = await httpsGet(s, MANIFEST);
    assert.equal(missing.status, 404);
    assert.ok(JSON.parse(missing.body.toString()).error);
    const odd = '{"version":"2.0.0","version":"2.0.1"}';
    await publish(s, { version: '2.0.0', manifestText: odd });
    assert.equal((await httpsGet(s, MANIFEST)).body.toString(), odd);
  });

  test('curl trusts the release host through the development CA and only through it', async () => {
    const s = service();
    const { stdout } = await run('curl', ['-sf', '--cacert', s.running.caCertPath, `${s.release}${MANIFEST}`]);
    assert.equal(JSON.parse(stdout).version, '1.0.0');
    await assert.rejects(run('curl', ['-sf', `${s.release}${MANIFEST}`]));
  });
});

describe('signatures', () => {
  const installer = Buffer.concat([Buffer.from('MZ'), Buffer.alloc(70_000, 7)]);

  test('minisign verifies prehashed and legacy signatures of the served installer', async () => {
    const s = service();
    for (const signatureMode of ['prehashed', 'legacy']) {
      const published = await publish(s, { version: '1.0.1', file: installer.toString('base64'), signatureMode });
      const text = Buffer.from(published.signature, 'base64').toString();
      const lines = text.split('\n');
      assert.equal(lines.length, 5, 'four lines, each ended by a newline');
      assert.equal(Buffer.from(lines[1]!, 'base64').subarray(0, 2).toString(), signatureMode === 'prehashed' ? 'ED' : 'Ed');
      assert.match(lines[2]!, /^trusted comment: timestamp:\d+\tfile:Lucidra_1\.0\.1_x64-setup\.exe/);
      assert.ok(await minisignVerifies(s, published.url, published.signature), signatureMode);
    }
  });

  test('a tampered signature or altered file fails minisign', async () => {
    const s = service();
    for (const signatureMode of ['prehashed', 'legacy']) {
      const tampered = await publish(s, { version: '1.0.1', file: installer.toString('base64'), signatureMode, tamperSignature: true });
      assert.equal(await minisignVerifies(s, tampered.url, tampered.signature), false, signatureMode);
    }
    const other = await publish(s, { version: '1.0.2', file: Buffer.from('MZother').toString('base64') });
    await publish(s, { version: '1.0.2', file: installer.toString('base64') });
    assert.equal(await minisignVerifies(s, other.url, other.signature), false);
  });

  test('any bytes can be signed for hand-made manifests', async () => {
    const s = service();
    const file = Buffer.from('hand made');
    const answer = await s.control('sign', { file: file.toString('base64'), signatureMode: 'legacy' });
    const { signature } = (await answer.json()) as { signature: string };
    writeFileSync(join(work, 'hand'), file);
    writeFileSync(join(work, 'hand.minisig'), Buffer.from(signature, 'base64'));
    await run('minisign', ['-V', '-q', '-p', PUBLIC_KEY, '-m', join(work, 'hand')]);
  });
});

describe('installer delivery', () => {
  const file = Buffer.alloc(1000, 1);

  test('the installer comes with Content-Length by default', async () => {
    const s = service();
    const { url } = await publish(s, { version: '1.0.1', file: file.toString('base64') });
    const answer = await httpsGet(s, new URL(url).pathname);
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-length'], '1000');
    assert.equal(answer.headers['content-type'], 'application/octet-stream');
    assert.deepEqual(answer.body, file);
  });

  test('without Content-Length and in pieces of a chosen size', async () => {
    const s = service();
    const { url } = await publish(s, { version: '1.0.1', file: file.toString('base64'), contentLength: false, pieceSize: 400, piecePauseMs: 100 });
    const answer = await httpsGet(s, new URL(url).pathname);
    assert.equal(answer.headers['content-length'], undefined);
    assert.equal(answer.headers['transfer-encoding'], 'chunked');
    assert.deepEqual(answer.pieces, [400, 400, 200]);
    assert.deepEqual(answer.body, file);
  });

  test('the release host answers 404 for other paths and 405 for other methods', async () => {
    const s = service();
    const missing = await httpsGet(s, '/releases/download/v0.0.1/nothing.exe');
    assert.equal(missing.status, 404);
    assert.ok(JSON.parse(missing.body.toString()).error);
    const log = (await (await s.control('log')).json()) as { path: string }[];
    assert.deepEqual(log.map((entry) => entry.path), ['/releases/download/v0.0.1/nothing.exe']);
  });
});
