// The six API paths the program calls.
import { parseJsonObject, requireJsonContentType } from '../http/body.ts';
import type { Incoming } from '../http/pipeline.ts';
import { HttpError, json, type Reply } from '../http/reply.ts';
import type { Routes } from '../http/router.ts';
import { findPersona, personas } from '../personas.ts';
import { monthlyLimit, planIncludes, planTitle } from '../plans.ts';
import { rewrite } from '../rewrite/index.ts';
import { styleFor } from '../rewrite/style.ts';
import type { Service } from '../service.ts';
import { bearerToken, requireAccount, unauthorised } from './bearer.ts';

export const TEXT_MIN = 10;
export const TEXT_MAX = 2000;

export function apiRoutes(service: Service): Routes {
  return {
    '/api/config': { GET: () => json(200, publicConfig(service)) },
    '/api/personas': { GET: () => json(200, personas) },
    '/api/simplify': { POST: (request) => simplify(service, request) },
    '/api/billing/status': { GET: (request) => billingStatus(service, request) },
    '/api/billing/portal': { POST: (request) => billingPortal(service, request) },
    '/api/auth/desktop-token': { POST: (request) => desktopToken(service, request) },
  };
}

function publicConfig(service: Service): Record<string, string> {
  const { service: site, accounts } = service.origins;
  return {
    signInUrl: `${accounts}/sign-in`,
    signUpUrl: `${accounts}/sign-up`,
    accountUrl: `${accounts}/user`,
    pricingUrl: `${site}/pricing`,
    helpUrl: `${site}/help`,
    termsUrl: `${site}/terms`,
    privacyUrl: `${site}/privacy`,
    callbackUrl: `${site}/auth/callback?redirect=desktop`,
    latestVersion: service.releases.latestVersion(),
  };
}

function simplify(service: Service, request: Incoming): Reply {
  const account = requireAccount(service, request);
  requireJsonContentType(request.headers['content-type']);
  const { text, personaId } = parseJsonObject(request.body);
  if (typeof text !== 'string' || text.length < TEXT_MIN || text.length > TEXT_MAX) {
    throw new HttpError(400, `Text must be between ${TEXT_MIN} and ${TEXT_MAX} characters.`);
  }
  if (typeof personaId !== 'string') throw new HttpError(400, 'Choose a persona.');
  const persona = findPersona(personaId);
  if (!persona) throw new HttpError(400, `Unknown persona: ${personaId}`);
  if (!planIncludes(account.plan, persona.tier_required)) {
    throw new HttpError(403, `The persona "${persona.name}" needs the ${planTitle(persona.tier_required)} plan. Upgrade to use it.`);
  }
  const month = service.clock.month();
  const limit = monthlyLimit(account.plan);
  if (service.accounts.usageIn(account, month) >= limit) {
    throw new HttpError(403, `You have used all ${limit} simplifications of your plan this month. Upgrade for more.`);
  }
  const rewrittenText = rewrite(text, styleFor(persona.category, persona.style));
  service.accounts.countUse(account, month);
  return json(200, { rewrittenText });
}

function billingStatus(service: Service, request: Incoming): Reply {
  const account = requireAccount(service, request);
  const month = service.accounts.usageIn(account, service.clock.month());
  return json(200, { plan: account.plan, usage: { month, limit: monthlyLimit(account.plan) } });
}

function billingPortal(service: Service, request: Incoming): Reply {
  const account = requireAccount(service, request);
  if (account.plan === 'free') {
    throw new HttpError(400, 'The subscription portal is for paid plans. Choose a plan on the pricing page first.');
  }
  return json(200, { url: `${service.origins.service}/billing/portal` });
}

function desktopToken(service: Service, request: Incoming): Reply {
  const token = bearerToken(request);
  const email = token === undefined ? undefined : service.signInTokens.redeem(token);
  if (email === undefined) throw unauthorised('The sign-in link is invalid, used or expired. Please sign in again.');
  return json(200, { token: service.accounts.issueDesktopToken(email) });
}
