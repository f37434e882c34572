// Hosted pages of the service and the accounts site (both answer on the same server).
import type { Routes } from '../http/router.ts';
import type { Service } from '../service.ts';
import { authCallback } from './callback.ts';
import { infoPages } from './info.ts';
import { signIn, signInForm } from './sign-in.ts';

export function pageRoutes(service: Service): Routes {
  const routes: Routes = {
    '/sign-in': {
      GET: (request) => signInForm(service, request, 'Sign in to Lucidra'),
      POST: (request) => signIn(service, request),
    },
    '/sign-up': { GET: (request) => signInForm(service, request, 'Create your Lucidra account') },
    '/auth/callback': { GET: authCallback },
  };
  for (const [path, handler] of Object.entries(infoPages)) routes[path] = { GET: handler };
  return routes;
}
