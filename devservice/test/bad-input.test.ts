import assert from 'node:assert/strict';
import { request } from 'node:http';
import { test } from 'node:test';
import { desktopToken, useService } from './helpers.ts';

const service = useService();

function raw(options: { method: string; path: string; headers?: Record<string, string | number>; body?: Buffer }) {
  return new Promise<{ status: number; body: string }>((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port: service().running.apiPort, ...options }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (chunk) => (body += chunk));
      res.on('end', () => resolve({ status: res.statusCode!, body }));
    });
    req.on('error', reject);
    req.end(options.body);
  });
}

test('bad requests get a 4xx with {error} and the service keeps answering', async () => {
  const s = service();
  const token = await desktopToken(s, 'bad@example.com');
  const json = { authorization: `Bearer ${token}`, 'content-type': 'application/json' };
  const big = Buffer.alloc(64 * 1024 + 1, 'a');
  const cases: [string, Parameters<typeof raw>[0], number][] = [
    ['unknown path', { method: 'GET', path: '/nothing/here' }, 404],
    ['wrong method', { method: 'DELETE', path: '/api/personas' }, 405],
    ['malformed JSON', { method: 'POST', path: '/api/simplify', headers: json, body: Buffer.from('{"text": "abc') }, 400],
    ['JSON null', { method: 'POST', path: '/api/simplify', headers: json, body: Buffer.from('null') }, 400],
    ['not UTF-8 JSON', { method: 'POST', path: '/api/simplify', headers: json, body: Buffer.from([0xff, 0xfe, 0x7b]) }, 400],
    ['text body', { method: 'POST', path: '/api/simplify', headers: { ...json, 'content-type': 'text/plain' }, body: Buffer.from('{}') }, 415],
    ['body over 64 KiB', { method: 'POST', path: '/api/simplify', headers: json, body: big }, 413],
    ['body over 64 KiB, chunked', { method: 'POST', path: '/api/simplify', headers: { ...json, 'transfer-encoding': 'chunked' }, body: big }, 413],
    ['foreign Host header', { method: 'GET', path: '/api/config', headers: { host: 'rebound.example:8787' } }, 421],
    ['control body malformed', { method: 'POST', path: '/__control/accounts', body: Buffer.from('[') }, 400],
  ];
  for (const [name, options, status] of cases) {
    const answer = await raw(options);
    assert.equal(answer.status, status, name);
    assert.equal(typeof JSON.parse(answer.body).error, 'string', name);
  }
  assert.equal((await s.fetch('/api/personas')).status, 200);
});

test('a body of exactly 64 KiB is read', async () => {
  const body = Buffer.from(JSON.stringify({ text: 'x'.repeat(64 * 1024 - 40), personaId: 'plain-english' }).padEnd(64 * 1024, ' '));
  const token = await desktopToken(service(), 'edge@example.com');
  const answer = await raw({
    method: 'POST',
    path: '/api/simplify',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body,
  });
  assert.equal(answer.status, 400, 'read and judged: the text is too long');
  assert.match(JSON.parse(answer.body).error, /between 10 and 2000/);
});
