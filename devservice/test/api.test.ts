import assert from 'node:assert/strict';
import { beforeEach, describe, test } from 'node:test';
import { desktopToken, reset, simplify, useService } from './helpers.ts';

const service = useService();
beforeEach(() => reset(service()));

const TEXT = 'In order to utilize the portal, you must accomplish the registration.';

describe('public configuration and personas', () => {
  test('every page address of the configuration points at this server', async () => {
    const s = service();
    const config = (await (await s.fetch('/api/config')).json()) as Record<string, string>;
    const accounts = s.base.replace('127.0.0.1', 'localhost');
    assert.deepEqual(config, {
      signInUrl: `${accounts}/sign-in`,
      signUpUrl: `${accounts}/sign-up`,
      accountUrl: `${accounts}/user`,
      pricingUrl: `${s.base}/pricing`,
      helpUrl: `${s.base}/help`,
      termsUrl: `${s.base}/terms`,
      privacyUrl: `${s.base}/privacy`,
      callbackUrl: `${s.base}/auth/callback?redirect=desktop`,
      latestVersion: '1.0.0',
    });
    const { callbackUrl: _callback, latestVersion: _version, ...pages } = config;
    for (const url of Object.values(pages)) {
      const page = await fetch(url);
      assert.equal(page.status, 200, url);
      assert.match(page.headers.get('content-type')!, /text\/html/);
    }
  });

  test('the persona catalogue covers the eight categories with valid records', async () => {
    const list = (await (await service().fetch('/api/personas')).json()) as Record<string, string>[];
    const categories = ['Age-Based', 'Professional', 'Accessibility', 'Executive & Business', 'Education',
      'Personal & Everyday', 'Specialized', 'Tone'];
    assert.ok(list.length >= 24);
    assert.deepEqual([...new Set(list.map((p) => p.category))].sort(), [...categories].sort());
    assert.equal(new Set(list.map((p) => p.id)).size, list.length);
    for (const persona of list) {
      assert.deepEqual(Object.keys(persona), ['id', 'name', 'category', 'description', 'tier_required']);
      assert.match(persona.id!, /^[a-z0-9]+(-[a-z0-9]+)*$/);
      assert.ok(['free', 'pro'].includes(persona.tier_required!));
      assert.ok(persona.name && persona.description);
    }
    assert.deepEqual(list.find((p) => p.id === 'plain-english'), {
      id: 'plain-english',
      name: 'Plain English / General Audience',
      category: 'Age-Based',
      description: 'Plain English for any adult reader',
      tier_required: 'free',
    });
  });
});

describe('simplify', () => {
  test('rewrites the text and counts one use in the month', async () => {
    const s = service();
    const token = await desktopToken(s, 'reader@example.com');
    const answer = await simplify(s, token, { text: TEXT, personaId: 'plain-english' });
    assert.equal(answer.status, 200);
    assert.deepEqual(await answer.json(), { rewrittenText: 'To use the portal, you must carry out the registration.' });
    const status = await s.fetch('/api/billing/status', { headers: { authorization: `Bearer ${token}` } });
    assert.deepEqual(await status.json(), { plan: 'free', usage: { month: 1, limit: 5 } });
  });

  test('answers 401 without a valid desktop token', async () => {
    const s = service();
    const signInOnly = (await (await s.control('tokens', { email: 'a@example.com', kind: 'sign-in' })).json()) as { token: string };
    const cases: Record<string, string | undefined> = {
      'no header': undefined,
      'unknown token': 'Bearer ldt_nope',
      'a sign-in token': `Bearer ${signInOnly.token}`,
      'another scheme': 'Basic YTpi',
      'empty bearer': 'Bearer ',
    };
    for (const [name, authorization] of Object.entries(cases)) {
      const answer = await s.fetch('/api/simplify', {
        method: 'POST',
        headers: { 'content-type': 'application/json', ...(authorization ? { authorization } : {}) },
        body: JSON.stringify({ text: TEXT, personaId: 'plain-english' }),
      });
      assert.equal(answer.status, 401, name);
      assert.equal(typeof ((await answer.json()) as { error: unknown }).error, 'string', name);
    }
  });

  test('refuses invalid bodies with 400 and counts nothing', async () => {
    const s = service();
    const token = await desktopToken(s, 'reader@example.com');
    const cases: Record<string, unknown> = {
      'text too short': { text: 'x'.repeat(9), personaId: 'plain-english' },
      'text too long': { text: 'x'.repeat(2001), personaId: 'plain-english' },
      'text of the wrong type': { text: 12345678901, personaId: 'plain-english' },
      'text missing': { personaId: 'plain-english' },
      'persona missing': { text: TEXT },
      'persona unknown': { text: TEXT, personaId: 'pirate' },
      'persona of the wrong type': { text: TEXT, personaId: ['plain-english'] },
      'an array body': [TEXT, 'plain-english'],
      'malformed JSON': '{"text": ',
    };
    for (const [name, body] of Object.entries(cases)) {
      const answer = await simplify(s, token, body);
      assert.equal(answer.status, 400, name);
      assert.ok(((await answer.json()) as { error: string }).error, name);
    }
    const status = await s.fetch('/api/billing/status', { headers: { authorization: `Bearer ${token}` } });
    assert.equal(((await status.json()) as { usage: { month: number } }).usage.month, 0);
  });

  test('text length is counted in UTF-16 units, bounds included', async () => {
    const s = service();
    const token = await desktopToken(s, 'reader@example.com');
    await s.control('accounts', { email: 'reader@example.com', plan: 'pro' });
    const emoji = '😀'; // two UTF-16 units
    const cases: [string, number][] = [
      ['a'.repeat(10), 200],
      [emoji.repeat(5), 200],
      [emoji.repeat(4) + 'a', 400],
      ['a'.repeat(2000), 200],
      [emoji.repeat(1000) + 'a', 400],
    ];
    for (const [text, expected] of cases) {
      const answer = await simplify(s, token, { text, personaId: 'plain-english' });
      assert.equal(answer.status, expected, `${text.length} units`);
    }
  });

  test('refuses a persona above the plan with 403 until the plan includes it', async () => {
    const s = service();
    const token = await desktopToken(s, 'reader@example.com');
    const refused = await simplify(s, token, { text: TEXT, personaId: 'formal' });
    assert.equal(refused.status, 403);
    assert.match(((await refused.json()) as { error: string }).error, /Pro plan/);
    await s.control('accounts', { email: 'reader@example.com', plan: 'pro' });
    assert.equal((await simplify(s, token, { text: TEXT, personaId: 'formal' })).status, 200);
  });

  test('refuses with 403 once the monthly limit is used up', async () => {
    const s = service();
    const token = await desktopToken(s, 'reader@example.com');
    await s.control('accounts', { email: 'reader@example.com', usage: 4 });
    assert.equal((await simplify(s, token, { text: TEXT, personaId: 'plain-english' })).status, 200);
    const refused = await simplify(s, token, { text: TEXT, personaId: 'plain-english' });
    assert.equal(refused.status, 403);
    assert.match(((await refused.json()) as { error: string }).error, /all 5 simplifications/);
    await s.control('accounts', { email: 'reader@example.com', plan: 'pro' });
    assert.equal((await simplify(s, token, { text: TEXT, personaId: 'plain-english' })).status, 200);
  });

  test('usage is counted per calendar month (UTC)', async () => {
    const s = service();
    const token = await desktopToken(s, 'reader@example.com');
    const status = async () =>
      (await (await s.fetch('/api/billing/status', { headers: { authorization: `Bearer ${token}` } })).json()) as {
        usage: { month: number };
      };
    await s.control('clock', { now: '2027-01-31T23:59:00Z' });
    await s.control('accounts', { email: 'reader@example.com', usage: 5 });
    assert.equal((await simplify(s, token, { text: TEXT, personaId: 'plain-english' })).status, 403);
    await s.control('clock', { now: '2027-02-01T00:00:00Z' });
    assert.equal((await status()).usage.month, 0);
    assert.equal((await simplify(s, token, { text: TEXT, personaId: 'plain-english' })).status, 200);
    assert.equal((await status()).usage.month, 1);
    await s.control('clock', { now: '2027-01-15T12:00:00Z' });
    assert.equal((await status()).usage.month, 5);
  });
});

describe('billing', () => {
  test('status reports plan and usage in the nested form', async () => {
    const s = service();
    const token = await desktopToken(s, 'payer@example.com');
    await s.control('accounts', { email: 'payer@example.com', plan: 'pro', usage: 42 });
    const answer = await s.fetch('/api/billing/status', { headers: { authorization: `Bearer ${token}` } });
    assert.deepEqual(await answer.json(), { plan: 'pro', usage: { month: 42, limit: 500 } });
    assert.equal((await s.fetch('/api/billing/status')).status, 401);
  });

  test('the portal is offered to paid plans only', async () => {
    const s = service();
    const token = await desktopToken(s, 'payer@example.com');
    const portal = () =>
      s.fetch('/api/billing/portal', {
        method: 'POST',
        headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      });
    const free = await portal();
    assert.equal(free.status, 400);
    assert.ok(((await free.json()) as { error: string }).error);
    await s.control('accounts', { email: 'payer@example.com', plan: 'pro' });
    const paid = await portal();
    assert.equal(paid.status, 200);
    const { url } = (await paid.json()) as { url: string };
    assert.equal(url, `${s.base}/billing/portal`);
    assert.equal((await fetch(url)).status, 200);
    assert.equal((await s.fetch('/api/billing/portal', { method: 'POST' })).status, 401);
  });
});
