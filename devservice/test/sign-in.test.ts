import assert from 'node:assert/strict';
import { beforeEach, test } from 'node:test';
import { reset, signInToken, useService } from './helpers.ts';

const service = useService();
beforeEach(() => reset(service()));

function exchange(token: string) {
  return service().fetch('/api/auth/desktop-token', {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
  });
}

test('the hosted sign-in ends at a lucidra: link whose token buys one desktop token', async () => {
  const s = service();
  const callback = `${s.base}/auth/callback?redirect=desktop`;
  const formPage = await fetch(`${s.base.replace('127.0.0.1', 'localhost')}/sign-in?redirect_url=${encodeURIComponent(callback)}`);
  assert.equal(formPage.status, 200);
  const form = await formPage.text();
  assert.match(form, /<form method="post"/);
  assert.match(form, /name="email"/);
  assert.doesNotMatch(form, /type="password"/);

  const posted = await s.fetch(`/sign-in?redirect_url=${encodeURIComponent(callback)}`, {
    method: 'POST',
    body: new URLSearchParams({ email: 'New.User@Example.com' }),
  });
  assert.equal(posted.status, 303);
  const location = new URL(posted.headers.get('location')!);
  assert.equal(`${location.origin}${location.pathname}?redirect=${location.searchParams.get('redirect')}`, callback);
  const signIn = location.searchParams.get('token')!;

  const relay = await fetch(location, { redirect: 'manual' });
  assert.equal(relay.status, 303);
  assert.equal(relay.headers.get('location'), `lucidra://auth/callback?token=${signIn}`);
  assert.match(await relay.text(), new RegExp(`href="lucidra://auth/callback\\?token=${signIn}"`));

  const first = await exchange(signIn);
  assert.equal(first.status, 200);
  const { token } = (await first.json()) as { token: string };
  assert.ok(token && token !== signIn);
  assert.equal((await exchange(signIn)).status, 401, 'a sign-in token works once');

  const accounts = (await (await fetch(`${s.base}/__control/accounts`)).json()) as { email: string; plan: string }[];
  assert.deepEqual(accounts.map((a) => [a.email, a.plan]), [['new.user@example.com', 'free']]);
});

test('each desktop token is independent and a second sign-in keeps the account', async () => {
  const s = service();
  const first = (await (await exchange(await signInToken(s, 'a@example.com'))).json()) as { token: string };
  const second = (await (await exchange(await signInToken(s, 'A@example.com'))).json()) as { token: string };
  assert.notEqual(first.token, second.token);
  for (const token of [first.token, second.token]) {
    const status = await s.fetch('/api/billing/status', { headers: { authorization: `Bearer ${token}` } });
    assert.equal(status.status, 200);
  }
  assert.equal(((await (await fetch(`${s.base}/__control/accounts`)).json()) as unknown[]).length, 1);
});

test('a sign-in token expires after five minutes', async () => {
  const s = service();
  await s.control('clock', { now: '2027-03-01T10:00:00Z' });
  const fresh = await signInToken(s, 'a@example.com');
  const stale = await signInToken(s, 'a@example.com');
  await s.control('clock', { now: '2027-03-01T10:04:58Z' });
  assert.equal((await exchange(fresh)).status, 200);
  await s.control('clock', { now: '2027-03-01T10:05:01Z' });
  const late = await exchange(stale);
  assert.equal(late.status, 401);
  assert.ok(((await late.json()) as { error: string }).error);
});

test('the token exchange refuses missing and unknown tokens', async () => {
  const s = service();
  for (const authorization of [undefined, 'Bearer lsi_unknown', 'Bearer']) {
    const answer = await s.fetch('/api/auth/desktop-token', {
      method: 'POST',
      headers: authorization ? { authorization } : {},
    });
    assert.equal(answer.status, 401, String(authorization));
  }
});

test('sign-in refuses foreign redirect addresses, bad emails and a callback without token', async () => {
  const s = service();
  const post = (query: string, email: string) =>
    s.fetch(`/sign-in${query}`, { method: 'POST', body: new URLSearchParams({ email }) });
  const cases: [string, Response][] = [
    ['foreign redirect', await post(`?redirect_url=${encodeURIComponent('https://evil.example/steal')}`, 'a@example.com')],
    ['other port', await post(`?redirect_url=${encodeURIComponent('http://127.0.0.1:1/x')}`, 'a@example.com')],
    ['not an address', await post('?redirect_url=nonsense', 'a@example.com')],
    ['bad email', await post('', 'not-an-email')],
    ['form page with foreign redirect', await s.fetch(`/sign-in?redirect_url=${encodeURIComponent('https://evil.example/')}`)],
    ['callback without token', await s.fetch('/auth/callback?redirect=desktop')],
    ['callback for another target', await s.fetch('/auth/callback?redirect=web&token=abc')],
    ['JSON instead of a form', await s.fetch('/sign-in', { method: 'POST', headers: { 'content-type': 'application/json' }, body: '{"email":"a@example.com"}' })],
  ];
  for (const [name, answer] of cases) {
    assert.ok(answer.status >= 400 && answer.status < 500, `${name}: ${answer.status}`);
    assert.ok(((await answer.json()) as { error: string }).error, name);
  }
  const allowed = await post(`?redirect_url=${encodeURIComponent('lucidra://auth/callback')}`, 'a@example.com');
  assert.equal(allowed.status, 303);
  assert.match(allowed.headers.get('location')!, /^lucidra:\/\/auth\/callback\?token=lsi_/);
});
