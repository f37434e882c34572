// The client half of the browser sign-in: the address of the hosted sign-in page, and the
// handling of the lucidra:// link that the browser hands back with a sign-in token.

/** `signInUrl` + "?redirect_url=" + the callback encoded as a URI component. */
export function signInAddress(signInUrl: string, callbackUrl: string): string {
  return `${signInUrl}?redirect_url=${encodeURIComponent(callbackUrl)}`;
}

export interface DeepLinkActions {
  exchangeToken(signInToken: string): Promise<string | undefined>;
  setToken(token: string | undefined): void;
  setSignInError(message: string): void;
  navigate(path: string): void;
}

/**
 * Handles the payload of a `deep-link-auth` event. The link carries a credential, so it never
 * reaches the console: only fixed texts and the exchange's failure message do.
 */
export async function handleDeepLink(payload: unknown, actions: DeepLinkActions): Promise<void> {
  let link: URL;
  try {
    if (typeof payload !== 'string') throw new TypeError('not a string');
    link = new URL(payload);
  } catch {
    console.error('Failed to parse deep link URL:');
    return;
  }
  // URLSearchParams reads the first occurrence as form data: escapes as UTF-8, "+" as a space.
  const signInToken = link.searchParams.get('token');
  if (!signInToken) return;

  let token: string | undefined;
  try {
    token = await actions.exchangeToken(signInToken);
  } catch (error) {
    const message = (error instanceof Error ? error.message : typeof error === 'string' ? error : '') || 'token exchange error';
    console.error('Desktop token exchange failed:', message);
    actions.setSignInError(`Sign-in failed: ${message}. Please try again.`);
    return;
  }
  actions.setToken(token);
  actions.navigate('/');
}
