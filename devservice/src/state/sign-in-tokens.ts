// One-time sign-in tokens: issued by the hosted sign-in page, exchanged once for a desktop token.
import type { Clock } from '../clock.ts';
import { digest, newToken } from './tokens.ts';

export const SIGN_IN_TOKEN_LIFETIME_MS = 5 * 60 * 1000;

export class SignInTokens {
  private byDigest = new Map<string, { email: string; expiresAt: number }>();

  constructor(private readonly clock: Clock) {}

  issue(email: string): string {
    this.dropExpired();
    const token = newToken('lsi_');
    this.byDigest.set(digest(token), { email, expiresAt: this.clock.now() + SIGN_IN_TOKEN_LIFETIME_MS });
    return token;
  }

  // The account's email when the token is valid; the token is spent either way.
  redeem(token: string): string | undefined {
    const key = digest(token);
    const entry = this.byDigest.get(key);
    this.byDigest.delete(key);
    if (!entry || this.clock.now() >= entry.expiresAt) return undefined;
    return entry.email;
  }

  clear(): void {
    this.byDigest.clear();
  }

  private dropExpired(): void {
    const now = this.clock.now();
    for (const [key, entry] of this.byDigest) if (now >= entry.expiresAt) this.byDigest.delete(key);
  }
}
