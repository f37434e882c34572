import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { desktopToken, reset, simplify, useService } from './helpers.ts';

const service = useService();
beforeEach(() => reset(service()));

interface Entry {
  method: string;
  path: string;
  query: Record<string, string>;
  headers: Record<string, string>;
  body: string;
}

async function log(): Promise<Entry[]> {
  return (await (await service().control('log')).json()) as Entry[];
}

test('the log holds every request oldest first, with query, headers and raw body, but no control calls', async () => {
  const s = service();
  await s.fetch('/api/personas?b=2&a=1&a=3');
  await s.fetch('/api/simplify', {
    method: 'POST',
    headers: { authorization: 'Bearer x', 'content-type': 'application/json' },
    body: '{"text":" keep  spaces ","personaId":"plain-english"}',
  });
  await s.control('accounts', { email: 'a@example.com' });
  const entries = await log();
  assert.deepEqual(entries.map((e) => [e.method, e.path]), [['GET', '/api/personas'], ['POST', '/api/simplify']]);
  assert.deepEqual(entries[0]!.query, { b: '2', a: '1' });
  assert.equal(entries[0]!.body, '');
  assert.equal(entries[1]!.headers.authorization, 'Bearer x');
  assert.equal(entries[1]!.body, '{"text":" keep  spaces ","personaId":"plain-english"}');
});

test('reset empties accounts, tokens, log, scripts and the clock', async () => {
  const s = service();
  const token = await desktopToken(s, 'gone@example.com');
  await s.control('script', { path: '/api/personas', status: 500 });
  await s.control('clock', { now: '2030-01-01T00:00:00Z' });
  await s.control('release', { version: '9.9.9' });
  await s.control('reset', {});
  assert.deepEqual(await log(), []);
  assert.deepEqual(await (await fetch(`${s.base}/__control/accounts`)).json(), []);
  assert.equal((await s.fetch('/api/billing/status', { headers: { authorization: `Bearer ${token}` } })).status, 401);
  assert.equal((await s.fetch('/api/personas')).status, 200);
  const { now } = (await (await fetch(`${s.base}/__control/clock`)).json()) as { now: string };
  assert.ok(Math.abs(Date.parse(now) - Date.now()) < 60_000);
  assert.equal(((await (await s.fetch('/api/config')).json()) as { latestVersion: string }).latestVersion, '1.0.0');
});

test('scripted answers replace the real ones once each, in order, per method', async () => {
  const s = service();
  await s.control('script', { path: '/api/personas', status: 500, body: '<html>down</html>', contentType: 'text/html' });
  await s.control('script', { path: '/api/personas', status: 200, body: [], times: 2 });
  await s.control('script', { path: '/api/simplify', method: 'POST', status: 403, body: { error: 'scripted' } });
  const first = await s.fetch('/api/personas');
  assert.equal(first.status, 500);
  assert.equal(first.headers.get('content-type'), 'text/html');
  assert.equal(await first.text(), '<html>down</html>');
  assert.deepEqual(await (await s.fetch('/api/personas')).json(), []);
  assert.deepEqual(await (await s.fetch('/api/personas')).json(), []);
  assert.ok(((await (await s.fetch('/api/personas')).json()) as unknown[]).length >= 24, 'then the real answer');

  assert.equal((await s.fetch('/api/simplify')).status, 405, 'a GET does not take the POST answer');
  const scripted = await simplify(s, 'no-token-needed', { text: 'whatever text', personaId: 'x' });
  assert.equal(scripted.status, 403);
  assert.deepEqual(await scripted.json(), { error: 'scripted' });
});

test('a scripted delay holds the real answer back; a drop closes the connection', async () => {
  const s = service();
  await s.control('script', { path: '/api/config', delayMs: 300 });
  const started = Date.now();
  const delayed = await s.fetch('/api/config');
  assert.equal(delayed.status, 200);
  assert.ok(Date.now() - started >= 280);

  await s.control('script', { path: '/api/billing/portal', drop: true });
  await assert.rejects(s.fetch('/api/billing/portal', { method: 'POST' }));
  assert.equal((await s.fetch('/api/billing/portal', { method: 'POST' })).status, 401, 'only once');
});

test('accounts can be given a plan and usage for any month', async () => {
  const s = service();
  const answer = await s.control('accounts', { email: 'Plan@Example.com', plan: 'pro', usage: 7 });
  const account = (await answer.json()) as { email: string; plan: string; usage: { month: number; limit: number } };
  assert.deepEqual([account.email, account.plan, account.usage], ['plan@example.com', 'pro', { month: 7, limit: 500 }]);
  await s.control('accounts', { email: 'plan@example.com', usage: 3, month: '2020-02' });
  const [listed] = (await (await fetch(`${s.base}/__control/accounts`)).json()) as { usageByMonth: Record<string, number> }[];
  assert.equal(listed!.usageByMonth['2020-02'], 3);
});

test('control requests are checked strictly', async () => {
  const s = service();
  const cases: [string, unknown][] = [
    ['accounts', { email: 'nope' }],
    ['accounts', { email: 'a@example.com', plan: 'gold' }],
    ['accounts', { email: 'a@example.com', usage: -1 }],
    ['accounts', { email: 'a@example.com', month: '2020-13' }],
    ['tokens', { email: 'a@example.com', kind: 'admin' }],
    ['script', { path: '/api/personas' }],
    ['script', { path: '/__control/reset', status: 500 }],
    ['script', { path: '/api/personas', status: 99 }],
    ['clock', { now: 'yesterday' }],
    ['release', { notes: 'no version' }],
    ['release', { version: '1.2.3', file: 'not base64!' }],
    ['release', { version: '1.2.3', fileName: '../escape' }],
    ['release', { version: '1.2.3', status: 500 }],
  ];
  for (const [path, body] of cases) {
    const answer = await s.control(path, body);
    assert.equal(answer.status, 400, `${path} ${JSON.stringify(body)}`);
    assert.ok(((await answer.json()) as { error: string }).error);
  }
});

test('web pages cannot use the control path', async () => {
  const s = service();
  const answer = await fetch(`${s.base}/__control/reset`, { method: 'POST', headers: { origin: 'lucidra-ui://localhost' } });
  assert.equal(answer.status, 403);
  assert.equal(answer.headers.get('access-control-allow-origin'), null);
  assert.ok(((await answer.json()) as { error: string }).error);
});
