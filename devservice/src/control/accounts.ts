// Control of accounts: plans, usage, and tokens issued without the browser.
import { parseJsonObject } from '../http/body.ts';
import type { Incoming } from '../http/pipeline.ts';
import { HttpError, json, type Reply } from '../http/reply.ts';
import { monthlyLimit, PLANS, type PlanName } from '../plans.ts';
import type { Service } from '../service.ts';
import { isEmail, type Account } from '../state/accounts.ts';
import { int, oneOf, requiredStr, str } from './fields.ts';

const MONTH = /^\d{4}-(0[1-9]|1[0-2])$/;

function summary(service: Service, account: Account) {
  const month = service.clock.month();
  return {
    email: account.email,
    plan: account.plan,
    usage: { month: service.accounts.usageIn(account, month), limit: monthlyLimit(account.plan) },
    usageByMonth: account.usage,
  };
}

function email(body: Record<string, unknown>): string {
  const value = requiredStr(body, 'email');
  if (!isEmail(value)) throw new HttpError(400, '"email" must be an email address');
  return value;
}

export function listAccounts(service: Service): Reply {
  return json(200, service.accounts.list().map((account) => summary(service, account)));
}

export function updateAccount(service: Service, request: Incoming): Reply {
  const body = parseJsonObject(request.body);
  const address = email(body);
  const plan = oneOf(body, 'plan', Object.keys(PLANS) as PlanName[]);
  const usage = int(body, 'usage', 0, 1_000_000);
  const month = str(body, 'month') ?? service.clock.month();
  if (!MONTH.test(month)) throw new HttpError(400, '"month" must read YYYY-MM');
  const account = service.accounts.update(address, { plan, usage: usage === undefined ? undefined : { month, count: usage } });
  return json(200, summary(service, account));
}

export function issueToken(service: Service, request: Incoming): Reply {
  const body = parseJsonObject(request.body);
  const address = email(body);
  const kind = oneOf(body, 'kind', ['sign-in', 'desktop'] as const) ?? 'desktop';
  const account = service.accounts.getOrCreate(address);
  const token = kind === 'desktop' ? service.accounts.issueDesktopToken(account.email) : service.signInTokens.issue(account.email);
  return json(200, { token });
}
