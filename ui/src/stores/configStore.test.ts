import { describe, expect, it } from 'vitest';
import { createConfigStore } from './configStore';

const defaults = {
  signInUrl: 'http://localhost:8787/sign-in',
  signUpUrl: 'http://localhost:8787/sign-up',
  accountUrl: 'http://localhost:8787/user',
  pricingUrl: 'http://127.0.0.1:8787/pricing',
  helpUrl: 'http://127.0.0.1:8787/help',
  termsUrl: 'http://127.0.0.1:8787/terms',
  privacyUrl: 'http://127.0.0.1:8787/privacy',
  callbackUrl: 'http://127.0.0.1:8787/auth/callback?redirect=desktop',
  latestVersion: '1.0.0',
  loaded: false,
};

describe('fetchConfig', () => {
  it('starts from the built-in defaults', () => {
    expect(createConfigStore(async () => ({})).getState()).toMatchObject(defaults);
  });

  it('merges every member of the answer and sets loaded', async () => {
    const store = createConfigStore(async () => ({ pricingUrl: 'https://x.test/p', extra: 1 }));
    await store.getState().fetchConfig();
    expect(store.getState()).toMatchObject({ ...defaults, pricingUrl: 'https://x.test/p', extra: 1, loaded: true });
  });

  it('keeps its action when the answer names it', async () => {
    const store = createConfigStore(async () => ({ fetchConfig: 'x' }));
    await store.getState().fetchConfig();
    expect(typeof store.getState().fetchConfig).toBe('function');
  });

  it('a failed request changes nothing and does not fail', async () => {
    const store = createConfigStore(() => Promise.reject(new Error('API error: 404')));
    await expect(store.getState().fetchConfig()).resolves.toBeUndefined();
    expect(store.getState()).toMatchObject(defaults);
  });
});
