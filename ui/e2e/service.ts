// The development service on its default ports: the origins compiled into the UI build.
export const SERVICE = 'http://127.0.0.1:8787';
export const ACCOUNTS = 'http://localhost:8787';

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
