// The hosted sign-in: a form that takes an email (no password in development), creates the
// account when it is new, and sends the browser back to the redirect address with a sign-in token.
import { requireFormContentType } from './form.ts';
import type { Incoming } from '../http/pipeline.ts';
import { html, HttpError, redirect, type Reply } from '../http/reply.ts';
import type { Service } from '../service.ts';
import { isEmail } from '../state/accounts.ts';
import { escapeHtml, page } from './layout.ts';

export function signInForm(service: Service, request: Incoming, heading: string): Reply {
  const target = redirectTarget(service, request.query.get('redirect_url'));
  const action = `/sign-in?redirect_url=${encodeURIComponent(target.href)}`;
  return html(200, page(heading, `
<h1>${escapeHtml(heading)}</h1>
<form method="post" action="${escapeHtml(action)}">
  <label for="email">Email</label>
  <input id="email" name="email" type="email" autocomplete="email" required autofocus>
  <button type="submit">Continue</button>
</form>
<p class="note">No password in development: any address signs in, and a new one creates a free account.</p>`));
}

export function signIn(service: Service, request: Incoming): Reply {
  const form = requireFormContentType(request);
  const email = form.get('email');
  if (!isEmail(email)) throw new HttpError(400, 'Enter a valid email address.');
  const target = redirectTarget(service, form.get('redirect_url') ?? request.query.get('redirect_url'));
  const account = service.accounts.getOrCreate(email);
  target.searchParams.set('token', service.signInTokens.issue(account.email));
  return redirect(target.href, page('Signed in', `
<h1>Signed in</h1>
<p><a href="${escapeHtml(target.href)}">Continue</a></p>`));
}

// Sign-in tokens go only to this service's own pages or to the program's URL scheme, never to
// an address a link could choose.
function redirectTarget(service: Service, given: string | null): URL {
  const fallback = `${service.origins.service}/auth/callback?redirect=desktop`;
  let target: URL;
  try {
    target = new URL(given ?? fallback);
  } catch {
    throw new HttpError(400, 'redirect_url is not a valid address');
  }
  const ownOrigins = [service.origins.service, service.origins.accounts];
  if (target.protocol !== 'lucidra:' && !ownOrigins.includes(target.origin)) {
    throw new HttpError(400, 'redirect_url must lead to this service or to a lucidra: link');
  }
  return target;
}
