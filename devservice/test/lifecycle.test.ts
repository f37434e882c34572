import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { Server as HttpsServer } from 'node:https';
import { connect, createServer, type AddressInfo } from 'node:net';
import { networkInterfaces, tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, mock, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { desktopToken, simplify, startService } from './helpers.ts';

const root = fileURLToPath(new URL('..', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'devservice-lifecycle-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

test('npm start says it is ready and stops cleanly on SIGTERM', async () => {
  const child = spawn('npm', ['--prefix', root, 'start'], {
    env: { ...process.env, LUCIDRA_DEV_API_PORT: '0', LUCIDRA_DEV_RELEASE_PORT: '0', LUCIDRA_DEV_DATA_DIR: join(scratch, 'npm') },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stdout = '';
  await new Promise<void>((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      if (stdout.split('\n').includes('devservice ready')) resolve();
    });
    child.once('exit', (code) => reject(new Error(`exited early with ${code}`)));
  });
  const exited = new Promise<number | null>((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  assert.equal(await exited, 0);
  assert.ok(existsSync(join(scratch, 'npm', 'release-ca.pem')));
});

test('a bad setting stops the start with a message', async () => {
  const child = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: root,
    env: { ...process.env, LUCIDRA_DEV_API_PORT: 'eighty' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const code = await new Promise<number | null>((resolve) => child.once('exit', resolve));
  assert.equal(code, 1);
  assert.match(stderr, /LUCIDRA_DEV_API_PORT must be a port number/);
});

test('with a data folder, accounts, desktop tokens and the CA survive a restart', async () => {
  const dataDir = join(scratch, 'persist');
  const first = await startService({ dataDir });
  const token = await desktopToken(first, 'keeper@example.com');
  await first.control('accounts', { email: 'keeper@example.com', plan: 'pro' });
  assert.equal((await simplify(first, token, { text: 'Please utilize the form.', personaId: 'formal' })).status, 200);
  const ca = readFileSync(first.running.caCertPath, 'utf8');
  await first.running.stop();

  const second = await startService({ dataDir });
  try {
    const status = await second.fetch('/api/billing/status', { headers: { authorization: `Bearer ${token}` } });
    assert.equal(status.status, 200);
    assert.equal(((await status.json()) as { plan: string }).plan, 'pro');
    assert.equal(((await (await fetch(`${second.base}/__control/accounts`)).json()) as { usage: { month: number } }[])[0]!.usage.month, 1);
    assert.equal(readFileSync(second.running.caCertPath, 'utf8'), ca);
    assert.doesNotMatch(readFileSync(join(dataDir, 'accounts.json'), 'utf8'), new RegExp(token), 'tokens are kept as digests');
  } finally {
    await second.running.stop();
  }
});

test('without a data folder nothing is left behind', async () => {
  const s = await startService();
  const folder = dirname(s.running.caCertPath);
  assert.ok(existsSync(folder));
  await s.running.stop();
  assert.equal(existsSync(folder), false);
});

test('both servers listen on loopback only, and the API answers as localhost', async () => {
  const s = await startService();
  try {
    const viaLocalhost = await fetch(`http://localhost:${s.running.apiPort}/api/config`);
    assert.equal(viaLocalhost.status, 200);
    const hasIpv6Loopback = Object.values(networkInterfaces()).flat().some((a) => a?.internal && a.family === 'IPv6');
    if (hasIpv6Loopback) assert.equal((await fetch(`http://[::1]:${s.running.apiPort}/api/config`)).status, 200);
    const outside = Object.values(networkInterfaces()).flat().filter((a) => a && !a.internal).map((a) => a!.address);
    for (const address of outside) {
      for (const port of [s.running.apiPort, s.running.releasePort]) {
        const refused = await new Promise<boolean>((resolve) => {
          const socket = connect({ host: address, port });
          socket.once('connect', () => (socket.destroy(), resolve(false)));
          socket.once('error', () => resolve(true));
        });
        assert.ok(refused, `${address}:${port} must not be reachable`);
      }
    }
  } finally {
    await s.running.stop();
  }
});

async function freePort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  await new Promise((resolve) => server.close(resolve));
  return port;
}

test('a request answered while the service is still starting never gets addresses without their origin', async () => {
  const cases = [
    { name: 'fixed ports: the right addresses at once', fixedRelease: true, status: 200 },
    { name: 'a release port the system picks: refused until it is known', fixedRelease: false, status: 503 },
  ];
  for (const { name, fixedRelease, status } of cases) {
    const apiPort = await freePort();
    const releasePort = fixedRelease ? await freePort() : 0;
    // The API already listens when the release host starts to: ask for the configuration right
    // then, and let the release host listen only once the answer is in.
    const original = HttpsServer.prototype.listen;
    let early: Promise<{ status: number; body: Record<string, string> }> | undefined;
    const listen = mock.method(HttpsServer.prototype, 'listen', function (this: HttpsServer, ...args: unknown[]) {
      early = fetch(`http://127.0.0.1:${apiPort}/api/config`).then(async (r) => ({ status: r.status, body: await r.json() }));
      void early.finally(() => original.apply(this, args as Parameters<typeof original>));
      return this;
    });
    const s = await startService({ apiPort, releasePort }).finally(() => listen.mock.restore());
    try {
      const answer = await early!;
      assert.equal(answer.status, status, name);
      if (status === 200) {
        assert.equal(answer.body.signInUrl, `http://localhost:${apiPort}/sign-in`, name);
        assert.equal(answer.body.callbackUrl, `http://127.0.0.1:${apiPort}/auth/callback?redirect=desktop`, name);
      } else {
        assert.equal(typeof answer.body.error, 'string', name);
      }
      const later = (await (await s.fetch('/api/config')).json()) as Record<string, string>;
      assert.equal(later.pricingUrl, `${s.base}/pricing`, name);
    } finally {
      await s.running.stop();
    }
  }
});
