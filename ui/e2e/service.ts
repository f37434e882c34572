// The development service. Its default ports are the origins compiled into a default UI build;
// the service's own port settings move both it and a UI that these tests build themselves.
const API_PORT = process.env.LUCIDRA_DEV_API_PORT || '8787';
const RELEASE_PORT = process.env.LUCIDRA_DEV_RELEASE_PORT || '8788';
export const SERVICE = `http://127.0.0.1:${API_PORT}`;
export const ACCOUNTS = `http://localhost:${API_PORT}`;
export const RELEASE_HOST = `https://127.0.0.1:${RELEASE_PORT}`;
/** The sign-in address the UI builds from its default configuration. */
export const SIGN_IN_ADDRESS = `${ACCOUNTS}/sign-in?redirect_url=${encodeURIComponent(`${SERVICE}/auth/callback?redirect=desktop`)}`;

export interface LoggedRequest {
  method: string;
  path: string;
  query: string | Record<string, unknown>;
  headers: Record<string, string>;
  body: unknown;
}

export async function resetService(): Promise<void> {
  const answer = await fetch(`${SERVICE}/__control/reset`, { method: 'POST' });
  if (!answer.ok) throw new Error(`reset failed: ${answer.status}`);
}

export async function serviceLog(): Promise<LoggedRequest[]> {
  return (await fetch(`${SERVICE}/__control/log`)).json() as Promise<LoggedRequest[]>;
}

/** The logged requests to a path, without the browser's CORS preflights that the log holds too. */
export async function requestsTo(path: string): Promise<LoggedRequest[]> {
  return (await serviceLog()).filter((entry) => entry.path === path && entry.method !== 'OPTIONS');
}

/** What the hosted pages and the callback do in a browser: sign in, end at the lucidra:// link. */
export async function signInLink(signInAddress: string, email = 'reader@example.com'): Promise<string> {
  const redirectUrl = new URL(signInAddress).searchParams.get('redirect_url')!;
  const signedIn = await fetch(signInAddress, {
    method: 'POST',
    redirect: 'manual',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ email, redirect_url: redirectUrl }),
  });
  if (signedIn.status !== 303) throw new Error(`sign-in answered ${signedIn.status}`);
  const callback = await fetch(signedIn.headers.get('location')!, { redirect: 'manual' });
  if (callback.status !== 303) throw new Error(`callback answered ${callback.status}`);
  return callback.headers.get('location')!;
}

/** A desktop token of a fresh account, got the way the program gets one. */
export async function desktopToken(signInAddress: string): Promise<string> {
  const signInToken = new URL(await signInLink(signInAddress)).searchParams.get('token')!;
  const answer = await fetch(`${SERVICE}/api/auth/desktop-token`, {
    method: 'POST',
    headers: { Authorization: `Bearer ${signInToken}`, 'Content-Type': 'application/json' },
  });
  if (!answer.ok) throw new Error(`token exchange answered ${answer.status}`);
  return ((await answer.json()) as { token: string }).token;
}

async function control(path: string, body: unknown): Promise<Response> {
  const answer = await fetch(`${SERVICE}/__control/${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  });
  if (!answer.ok) throw new Error(`control ${path} answered ${answer.status}: ${await answer.text()}`);
  return answer;
}

/** An account with the given plan and this month's usage, and a desktop token of it. */
export async function account(email: string, settings: { plan?: 'free' | 'pro'; usage?: number } = {}): Promise<string> {
  await control('accounts', { email, ...settings });
  return ((await (await control('tokens', { email })).json()) as { token: string }).token;
}

/** Queues an answer the service gives instead of the real one (see devservice's README). */
export async function scriptAnswer(answer: {
  path: string;
  method?: string;
  status?: number;
  body?: unknown;
  contentType?: string;
  delayMs?: number;
  drop?: boolean;
  times?: number;
}): Promise<void> {
  await control('script', answer);
}
