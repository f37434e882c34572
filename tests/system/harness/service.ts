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
