// The development service as the system tests reach it: its origin, and the control path.
export const SERVICE = 'http://127.0.0.1:8787';

// A fresh sign-in token for `email`, as the hosted sign-in would put in its link.
export async function signInToken(email: string): Promise<string> {
  const answer = await fetch(`${SERVICE}/__control/tokens`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ email, kind: 'sign-in' }),
  });
  return ((await answer.json()) as { token: string }).token;
}

// The sign-in tokens that pages exchanged at the service, oldest first (each sent as the bearer
// token of a token exchange).
export async function exchangedTokens(): Promise<string[]> {
  const log = (await (await fetch(`${SERVICE}/__control/log`)).json()) as Array<{ method: string; path: string; headers: Record<string, string> }>;
  return log
    .filter((entry) => entry.method === 'POST' && entry.path === '/api/auth/desktop-token')
    .map((entry) => (entry.headers.authorization ?? '').replace(/^Bearer /, ''));
}
