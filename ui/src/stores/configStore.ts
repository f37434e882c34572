import { createStore } from 'zustand/vanilla';
import { ACCOUNTS_ORIGIN, APP_VERSION, SERVICE_ORIGIN } from '../buildSettings';

export interface ConfigState {
  signInUrl: string;
  signUpUrl: string;
  accountUrl: string;
  pricingUrl: string;
  helpUrl: string;
  termsUrl: string;
  privacyUrl: string;
  callbackUrl: string;
  latestVersion: string;
  loaded: boolean;
  fetchConfig(): Promise<void>;
}

export type ConfigStore = ReturnType<typeof createConfigStore>;

/**
 * The service's public configuration: the addresses of the web pages the UI opens. Starts from
 * built-in defaults at every page load; `fetchConfig` merges the service's answer over them.
 */
export function createConfigStore(getConfig: () => Promise<Record<string, unknown>>) {
  return createStore<ConfigState>()((set, get) => ({
    signInUrl: `${ACCOUNTS_ORIGIN}/sign-in`,
    signUpUrl: `${ACCOUNTS_ORIGIN}/sign-up`,
    accountUrl: `${ACCOUNTS_ORIGIN}/user`,
    pricingUrl: `${SERVICE_ORIGIN}/pricing`,
    helpUrl: `${SERVICE_ORIGIN}/help`,
    termsUrl: `${SERVICE_ORIGIN}/terms`,
    privacyUrl: `${SERVICE_ORIGIN}/privacy`,
    callbackUrl: `${SERVICE_ORIGIN}/auth/callback?redirect=desktop`,
    latestVersion: APP_VERSION,
    loaded: false,
    fetchConfig: async () => {
      let answer: Record<string, unknown>;
      try {
        answer = await getConfig();
      } catch {
        return; // The defaults stand; no retry before the next page load.
      }
      const current = get() as unknown as Record<string, unknown>;
      const merged: Record<string, unknown> = {};
      for (const [key, value] of Object.entries(answer)) {
        // Members of any name are taken, but never over the store's own action.
        if (typeof current[key] !== 'function') merged[key] = value;
      }
      set({ ...(merged as Partial<ConfigState>), loaded: true });
    },
  }));
}
