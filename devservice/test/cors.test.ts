import assert from 'node:assert/strict';
import { test } from 'node:test';
import { desktopToken, useService } from './helpers.ts';

const service = useService();

function preflight(origin: string | undefined, method: string, headers: string) {
  return service().fetch('/api/simplify', {
    method: 'OPTIONS',
    headers: {
      ...(origin ? { origin } : {}),
      'access-control-request-method': method,
      'access-control-request-headers': headers,
    },
  });
}

test('preflights from the UI origins are granted GET and POST with the two headers', async () => {
  for (const origin of ['lucidra-ui://localhost', 'http://lucidra.localhost']) {
    for (const [method, headers] of [['POST', 'authorization,content-type'], ['GET', 'Authorization']]) {
      const answer = await preflight(origin, method!, headers!);
      assert.equal(answer.status, 204, `${origin} ${method}`);
      assert.equal(answer.headers.get('access-control-allow-origin'), origin);
      assert.equal(answer.headers.get('access-control-allow-methods'), 'GET, POST');
      assert.equal(answer.headers.get('access-control-allow-headers'), 'Authorization, Content-Type');
      assert.match(answer.headers.get('vary')!, /Origin/);
    }
  }
});

test('other origins, methods and headers get no grant', async () => {
  const cases: [string | undefined, string, string][] = [
    ['https://evil.example', 'POST', 'authorization'],
    ['http://localhost', 'GET', ''],
    ['lucidra-ui://localhost.evil', 'GET', ''],
    ['null', 'POST', 'content-type'],
    [undefined, 'POST', 'content-type'],
    ['lucidra-ui://localhost', 'DELETE', ''],
    ['lucidra-ui://localhost', 'POST', 'authorization,x-custom'],
  ];
  for (const [origin, method, headers] of cases) {
    const answer = await preflight(origin, method, headers);
    assert.equal(answer.status, 403, `${origin} ${method} ${headers}`);
    assert.equal(answer.headers.get('access-control-allow-origin'), null);
    assert.equal(answer.headers.get('access-control-allow-methods'), null);
    assert.ok(((await answer.json()) as { error: string }).error);
  }
});

test('answers, including refusals, carry the grant for UI origins only', async () => {
  const s = service();
  const token = await desktopToken(s, 'cors@example.com');
  const requests: [string, RequestInit][] = [
    ['/api/personas', {}],
    ['/api/billing/status', { headers: { authorization: `Bearer ${token}` } }],
    ['/api/billing/status', {}], // 401
    ['/api/simplify', { method: 'POST', headers: { 'content-type': 'application/json' }, body: '{' }], // 401 first
    ['/api/nothing', {}], // 404
  ];
  for (const [path, init] of requests) {
    const granted = await s.fetch(path, { ...init, headers: { ...init.headers, origin: 'http://lucidra.localhost' } });
    assert.equal(granted.headers.get('access-control-allow-origin'), 'http://lucidra.localhost', path);
    const foreign = await s.fetch(path, { ...init, headers: { ...init.headers, origin: 'https://evil.example' } });
    assert.equal(foreign.headers.get('access-control-allow-origin'), null, path);
    assert.equal(foreign.status, granted.status, path);
  }
});
