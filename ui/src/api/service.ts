// Client of the Lucidra web service. Every request goes to the service origin of the build,
// never to an address from the configuration answer. Tokens travel only in the Authorization
// header, never in an address, and no cookies are sent.

export interface Persona {
  id: string;
  name: string;
  category: string;
  description: string;
  tier_required: string;
}

export interface BillingStatus {
  plan: string;
  usage?: { month?: number | null; limit?: number | null } | null;
  usageThisMonth?: number | null;
  usageLimit?: number | null;
}

export type PortalResult = { ok: true; url?: string } | { ok: false; error: string };

export interface ServiceClient {
  getConfig(): Promise<Record<string, unknown>>;
  getPersonas(): Promise<Persona[]>;
  simplify(text: string, personaId: string, token: string): Promise<string | undefined>;
  getBillingStatus(token: string): Promise<BillingStatus>;
  openPortal(token: string): Promise<PortalResult>;
  exchangeToken(signInToken: string): Promise<string | undefined>;
}

export interface ServiceClientOptions {
  origin: string;
  /** Signs the user out; called on an unauthorised answer to simplify and billing status. */
  onUnauthorized(): void;
  fetch?: typeof fetch;
}

const SESSION_EXPIRED = 'Session expired. Please sign in again.';
const isSuccess = (status: number) => status >= 200 && status <= 299;
const bearer = (token: string) => ({ Authorization: `Bearer ${token}` });
const JSON_TYPE = { 'Content-Type': 'application/json' };

/** Parses a failure body, which may be anything; text that is not JSON counts as no body. */
async function errorMember(response: Response): Promise<string | null> {
  try {
    const body: unknown = JSON.parse(await response.text());
    const error = body && typeof body === 'object' ? (body as { error?: unknown }).error : undefined;
    return typeof error === 'string' && error !== '' ? error : null;
  } catch {
    return null;
  }
}

/** Reads a success body; text that is not JSON fails with the web view's own message. */
const jsonBody = (response: Response): Promise<unknown> => response.json();

const member = <T>(body: unknown, name: string): T | undefined =>
  body && typeof body === 'object' ? ((body as Record<string, unknown>)[name] as T) : undefined;

export function createServiceClient({ origin, onUnauthorized, fetch: send = fetch }: ServiceClientOptions): ServiceClient {
  const request = (path: string, init: RequestInit = {}) =>
    send(`${origin}${path}`, { ...init, credentials: 'omit', cache: 'no-store' });

  return {
    async getConfig() {
      const response = await request('/api/config');
      if (!isSuccess(response.status)) throw new Error(`API error: ${response.status}`);
      const body = await jsonBody(response);
      if (!body || typeof body !== 'object' || Array.isArray(body)) throw new Error('The configuration is not an object');
      return body as Record<string, unknown>;
    },

    async getPersonas() {
      const response = await request('/api/personas');
      if (!isSuccess(response.status)) throw new Error(`API error: ${response.status}`);
      return (await jsonBody(response)) as Persona[];
    },

    async simplify(text, personaId, token) {
      const response = await request('/api/simplify', {
        method: 'POST',
        headers: { ...JSON_TYPE, ...bearer(token) },
        body: JSON.stringify({ text, personaId }),
      });
      if (response.status === 401) {
        onUnauthorized();
        throw new Error(SESSION_EXPIRED);
      }
      if (!isSuccess(response.status)) {
        throw new Error((await errorMember(response)) ?? `API error: ${response.status}`);
      }
      return member<string>(await jsonBody(response), 'rewrittenText');
    },

    async getBillingStatus(token) {
      const response = await request('/api/billing/status', { headers: bearer(token) });
      if (response.status === 401) {
        onUnauthorized();
        throw new Error(SESSION_EXPIRED);
      }
      if (!isSuccess(response.status)) throw new Error(`API error: ${response.status}`);
      return (await jsonBody(response)) as BillingStatus;
    },

    async openPortal(token) {
      const response = await request('/api/billing/portal', { method: 'POST', headers: { ...JSON_TYPE, ...bearer(token) } });
      if (!isSuccess(response.status)) return { ok: false, error: (await errorMember(response)) ?? 'Failed to open portal' };
      return { ok: true, url: member<string>(await jsonBody(response), 'url') };
    },

    async exchangeToken(signInToken) {
      const response = await request('/api/auth/desktop-token', {
        method: 'POST',
        headers: { ...JSON_TYPE, ...bearer(signInToken) },
      });
      if (!isSuccess(response.status)) throw new Error(`Token exchange failed: ${response.status}`);
      return member<string>(await jsonBody(response), 'token');
    },
  };
}

/** The month's usage of a billing status: the nested form first, then the flat one. */
export function usageOf(status: BillingStatus, fallbackLimit: number): { used: number; limit: number } {
  // Absent and null count as missing; so does anything that is not a number, which no figure
  // could show.
  const present = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
  const used = [status?.usage?.month, status?.usageThisMonth].find(present) ?? 0;
  const limit = [status?.usage?.limit, status?.usageLimit].find(present) ?? fallbackLimit;
  return { used, limit };
}
