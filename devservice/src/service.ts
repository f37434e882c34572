// Everything the service knows, shared by its two servers and the control path.
import { Clock } from './clock.ts';
import type { Releases } from './release/releases.ts';
import { Accounts } from './state/accounts.ts';
import { RequestLog } from './state/request-log.ts';
import { Scripts } from './state/scripts.ts';
import { SignInTokens } from './state/sign-in-tokens.ts';

export interface Service {
  clock: Clock;
  accounts: Accounts;
  signInTokens: SignInTokens;
  log: RequestLog;
  scripts: Scripts;
  releases: Releases;
  // Origins this service is reached at: known from the start for fixed ports, else once both
  // servers listen; empty until then.
  origins: { service: string; accounts: string; release: string };
  caCertPem: string;
  // Aborted when the service stops, ending every pause.
  signal: AbortSignal;
}

export type Origins = Service['origins'];

export function createService(parts: {
  accountsFile: string | null;
  origins: Origins;
  releases: (clock: Clock) => Releases;
  caCertPem: string;
  signal: AbortSignal;
}): Service {
  const clock = new Clock();
  return {
    clock,
    accounts: new Accounts(parts.accountsFile),
    signInTokens: new SignInTokens(clock),
    log: new RequestLog(),
    scripts: new Scripts(),
    releases: parts.releases(clock),
    origins: parts.origins,
    caCertPem: parts.caCertPem,
    signal: parts.signal,
  };
}

// Back to a fresh start: no accounts, tokens, log, scripts, moved clock or published release.
export function resetService(service: Service): void {
  service.accounts.clear();
  service.signInTokens.clear();
  service.log.clear();
  service.scripts.clear();
  service.clock.set(null);
  service.releases.reset();
}
