import { usageOf, type BillingStatus } from '../../api/service';

/** What the billing screen shows of a billing status. */
export interface PlanInfo {
  plan: string;
  used: number;
  limit: number;
}

export const BILLING_FALLBACK_LIMIT = 30;

export function planInfoOf(status: BillingStatus): PlanInfo {
  const { used, limit } = usageOf(status, BILLING_FALLBACK_LIMIT);
  return { plan: typeof status?.plan === 'string' ? status.plan : '', used, limit };
}

/** The plan's name with the first letter of each word in upper case: "pro" reads "Pro". */
export function planTitle(plan: string): string {
  return plan.replace(/(^|\s)(\S)/g, (_, space: string, letter: string) => space + letter.toUpperCase());
}

/** How much of the usage bar is filled, in percent. A limit of 0 or less counts as used up. */
export function barPercent(used: number, limit: number): number {
  if (!(limit > 0)) return 100;
  return Math.max(0, Math.min((used / limit) * 100, 100));
}

/** Only the free plan has no subscription to manage. */
export const isFreePlan = (plan: string) => plan === 'free';
