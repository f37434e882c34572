import { describe, expect, it, vi } from 'vitest';
import { createServiceClient, usageOf, type ServiceClient } from './service';

const ORIGIN = 'https://api.example.test';

function clientAnswering(status: number, body: string) {
  const fetch = vi.fn(async (_url: string, _init?: RequestInit) => new Response(body, { status }));
  const onUnauthorized = vi.fn();
  const client = createServiceClient({ origin: ORIGIN, onUnauthorized, fetch: fetch as unknown as typeof globalThis.fetch });
  return { client, fetch, onUnauthorized };
}

const failure = (promise: Promise<unknown>) => promise.then(
  () => {
    throw new Error('expected a failure');
  },
  (error: Error) => error.message,
);

describe('what each request sends', () => {
  it.each([
    ['configuration', (c: ServiceClient) => c.getConfig(), 'GET', '/api/config', {}, undefined],
    ['persona list', (c: ServiceClient) => c.getPersonas(), 'GET', '/api/personas', {}, undefined],
    ['simplify', (c: ServiceClient) => c.simplify('  Some text. ', 'plain-english', 'desk-1'), 'POST', '/api/simplify',
      { 'Content-Type': 'application/json', Authorization: 'Bearer desk-1' }, '{"text":"  Some text. ","personaId":"plain-english"}'],
    ['billing status', (c: ServiceClient) => c.getBillingStatus('desk-1'), 'GET', '/api/billing/status', { Authorization: 'Bearer desk-1' }, undefined],
    ['billing portal', (c: ServiceClient) => c.openPortal('desk-1'), 'POST', '/api/billing/portal',
      { 'Content-Type': 'application/json', Authorization: 'Bearer desk-1' }, undefined],
    ['token exchange', (c: ServiceClient) => c.exchangeToken('sign-1'), 'POST', '/api/auth/desktop-token',
      { 'Content-Type': 'application/json', Authorization: 'Bearer sign-1' }, undefined],
  ] as const)('%s', async (_, call, method, path, headers, body) => {
    const { client, fetch } = clientAnswering(200, '{}');
    await call(client);
    const [url, init] = fetch.mock.calls[0];
    expect(url).toBe(`${ORIGIN}${path}`);
    expect(init?.method ?? 'GET').toBe(method);
    expect(init?.headers ?? {}).toEqual(headers);
    expect(init?.body).toBe(body);
    expect(init?.credentials).toBe('omit');
    expect(url).not.toMatch(/desk-1|sign-1/);
  });
});

describe('status rules', () => {
  it.each([
    ['simplify 401 with an error text', (c: ServiceClient) => c.simplify('t', 'p', 'k'), 401, '{"error":"nope"}', 'Session expired. Please sign in again.', true],
    ['simplify 403 with an error text', (c: ServiceClient) => c.simplify('t', 'p', 'k'), 403, '{"error":"Monthly limit reached"}', 'Monthly limit reached', false],
    ['simplify 500 with an HTML body', (c: ServiceClient) => c.simplify('t', 'p', 'k'), 500, '<html>oops</html>', 'API error: 500', false],
    ['simplify 500 with an empty error', (c: ServiceClient) => c.simplify('t', 'p', 'k'), 500, '{"error":""}', 'API error: 500', false],
    ['simplify 500 with a null error', (c: ServiceClient) => c.simplify('t', 'p', 'k'), 500, '{"error":null}', 'API error: 500', false],
    ['billing status 401', (c: ServiceClient) => c.getBillingStatus('k'), 401, '', 'Session expired. Please sign in again.', true],
    ['billing status 500 with an error text', (c: ServiceClient) => c.getBillingStatus('k'), 500, '{"error":"down"}', 'API error: 500', false],
    ['persona list 401', (c: ServiceClient) => c.getPersonas(), 401, '', 'API error: 401', false],
    ['token exchange 401', (c: ServiceClient) => c.exchangeToken('s'), 401, '{"error":"x"}', 'Token exchange failed: 401', false],
    ['configuration 404', (c: ServiceClient) => c.getConfig(), 404, '{}', 'API error: 404', false],
  ])('%s', async (_, call, status, body, message, signsOut) => {
    const { client, onUnauthorized } = clientAnswering(status, body);
    expect(await failure(call(client))).toBe(message);
    expect(onUnauthorized).toHaveBeenCalledTimes(signsOut ? 1 : 0);
  });

  it.each([
    [401, '{"error":"expired"}', { ok: false, error: 'expired' }],
    [500, 'not json', { ok: false, error: 'Failed to open portal' }],
    [200, '{"url":"https://pay.example.test/portal"}', { ok: true, url: 'https://pay.example.test/portal' }],
  ])('billing portal %i never signs out', async (status, body, result) => {
    const { client, onUnauthorized } = clientAnswering(status, body);
    expect(await client.openPortal('k')).toEqual(result);
    expect(onUnauthorized).not.toHaveBeenCalled();
  });

  it('yields the answer members, or nothing where one is missing', async () => {
    expect(await clientAnswering(200, '{"rewrittenText":"Plain."}').client.simplify('t', 'p', 'k')).toBe('Plain.');
    expect(await clientAnswering(200, '{}').client.simplify('t', 'p', 'k')).toBeUndefined();
    expect(await clientAnswering(200, '{"token":"desk-9"}').client.exchangeToken('s')).toBe('desk-9');
  });

  it.each([
    ['simplify', (c: ServiceClient) => c.simplify('t', 'p', 'k')],
    ['token exchange', (c: ServiceClient) => c.exchangeToken('s')],
    ['configuration', (c: ServiceClient) => c.getConfig()],
  ])('a %s success body that is not JSON fails', async (_, call) => {
    expect(await failure(call(clientAnswering(200, 'not json').client))).toMatch(/JSON/);
  });

  it.each(['[1,2]', 'null', '"text"'])('a configuration answer that is not an object fails: %s', async (body) => {
    await expect(clientAnswering(200, body).client.getConfig()).rejects.toThrow();
  });

  it('passes on the network failure message', async () => {
    const fetch = vi.fn(async () => {
      throw new TypeError('Failed to fetch');
    });
    const client = createServiceClient({ origin: ORIGIN, onUnauthorized: vi.fn(), fetch: fetch as unknown as typeof globalThis.fetch });
    expect(await failure(client.exchangeToken('s'))).toBe('Failed to fetch');
  });
});

describe('usage figures of a billing status', () => {
  it.each([
    [{ plan: 'free', usage: { month: 3, limit: 100 } }, { used: 3, limit: 100 }],
    [{ plan: 'free', usageThisMonth: 3, usageLimit: 100 }, { used: 3, limit: 100 }],
    [{ plan: 'free', usage: { month: 0, limit: null }, usageLimit: 7 }, { used: 0, limit: 7 }],
    [{ plan: 'free' }, { used: 0, limit: 5 }],
  ])('%j', (status, figures) => {
    expect(usageOf(status, 5)).toEqual(figures);
  });
});
