// Where the hosted sign-in ends: hands the sign-in token to the desktop program through its
// URL scheme, with a page for browsers that do not follow the redirect by themselves.
import type { Incoming } from '../http/pipeline.ts';
import { HttpError, redirect, type Reply } from '../http/reply.ts';
import { escapeHtml, page } from './layout.ts';

export function authCallback(request: Incoming): Reply {
  if (request.query.get('redirect') !== 'desktop') {
    throw new HttpError(400, 'Unknown redirect target; expected redirect=desktop');
  }
  const token = request.query.get('token');
  if (!token) throw new HttpError(400, 'The sign-in token is missing');
  const link = `lucidra://auth/callback?token=${encodeURIComponent(token)}`;
  return redirect(link, page('Return to Lucidra Desktop', `
<h1>You are signed in</h1>
<p>Your browser should now open Lucidra Desktop. If nothing happens, use this button:</p>
<p><a class="button" href="${escapeHtml(link)}">Open Lucidra Desktop</a></p>`));
}
