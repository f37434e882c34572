import { afterEach, describe, expect, it, vi } from 'vitest';
import { handleDeepLink, signInAddress } from './signIn';

describe('sign-in address', () => {
  it('appends the callback encoded as a URI component', () => {
    const address = signInAddress('http://localhost:8787/sign-in', 'http://127.0.0.1:8787/auth/callback?redirect=desktop');
    expect(address).toBe(
      'http://localhost:8787/sign-in?redirect_url=http%3A%2F%2F127.0.0.1%3A8787%2Fauth%2Fcallback%3Fredirect%3Ddesktop',
    );
    const callback = address.split('redirect_url=')[1];
    expect(callback).not.toMatch(/[/?=]/);
    expect(address.split('?')).toHaveLength(2);
  });

  it('never merges with a query the sign-in page already has', () => {
    expect(signInAddress('https://a.test/in?x=1', 'c')).toBe('https://a.test/in?x=1?redirect_url=c');
  });
});

describe('deep-link handler', () => {
  const errorLog = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  afterEach(() => errorLog.mockClear());

  function actions(exchange: (token: string) => Promise<string | undefined> = async () => 'desk-1') {
    return {
      exchangeToken: vi.fn(exchange),
      setToken: vi.fn(),
      setSignInError: vi.fn(),
      navigate: vi.fn(),
    };
  }

  it.each([
    ['lucidra://auth/callback?token=abc', 'abc'],
    ['lucidra://auth/callback?token=a%2Bb', 'a+b'],
    ['lucidra://auth/callback?token=a+b', 'a b'],
    ['lucidra://auth/callback?token=%C3%A9t%C3%A9', 'été'],
    ['lucidra://other/place?x=1&token=first&token=second', 'first'],
  ])('%s exchanges %j once, stores the token and goes to "/"', async (link, signInToken) => {
    const a = actions();
    await handleDeepLink(link, a);
    expect(a.exchangeToken.mock.calls).toEqual([[signInToken]]);
    expect(a.setToken).toHaveBeenCalledWith('desk-1');
    expect(a.navigate).toHaveBeenCalledWith('/');
    expect(a.setSignInError).not.toHaveBeenCalled();
  });

  it.each(['lucidra://auth/callback', 'lucidra://auth/callback?token=', 'lucidra://auth/callback?tok=x'])(
    '%s does nothing at all',
    async (link) => {
      const a = actions();
      await handleDeepLink(link, a);
      expect(a.exchangeToken).not.toHaveBeenCalled();
      expect(a.setToken).not.toHaveBeenCalled();
      expect(errorLog).not.toHaveBeenCalled();
    },
  );

  it.each(['not a url ?token=secret-1', '/auth/callback?token=secret-1', 42, null])(
    'a payload that is not an absolute URL (%j) is one console line without it',
    async (payload) => {
      const a = actions();
      await handleDeepLink(payload, a);
      expect(errorLog.mock.calls).toEqual([['Failed to parse deep link URL:']]);
      expect(a.exchangeToken).not.toHaveBeenCalled();
    },
  );

  it.each([
    [new Error('Token exchange failed: 401'), 'Sign-in failed: Token exchange failed: 401. Please try again.'],
    [new TypeError('Failed to fetch'), 'Sign-in failed: Failed to fetch. Please try again.'],
    [new Error(''), 'Sign-in failed: token exchange error. Please try again.'],
  ])('a failed exchange (%s) sets the sign-in error', async (failure, message) => {
    const a = actions(async () => {
      throw failure;
    });
    await handleDeepLink('lucidra://auth/callback?token=secret-2', a);
    expect(a.setSignInError).toHaveBeenCalledWith(message);
    expect(a.setToken).not.toHaveBeenCalled();
    expect(a.navigate).not.toHaveBeenCalled();
    expect(errorLog).toHaveBeenCalledWith('Desktop token exchange failed:', failure.message || 'token exchange error');
    expect(JSON.stringify(errorLog.mock.calls)).not.toContain('secret-2');
  });

  it('an answer without a token still signs in, with no token', async () => {
    const a = actions(async () => undefined);
    await handleDeepLink('lucidra://auth/callback?token=s', a);
    expect(a.setToken).toHaveBeenCalledWith(undefined);
    expect(a.navigate).toHaveBeenCalledWith('/');
  });
});
