// Plans, their monthly simplification limits, and which persona tiers they include.

export const PLANS = {
  free: { title: 'Free', limit: 5, rank: 0 },
  pro: { title: 'Pro', limit: 500, rank: 1 },
} as const;

export type PlanName = keyof typeof PLANS;

export function isPlan(value: unknown): value is PlanName {
  return typeof value === 'string' && Object.hasOwn(PLANS, value);
}

export function monthlyLimit(plan: PlanName): number {
  return PLANS[plan].limit;
}

export function planIncludes(plan: PlanName, tier: PlanName): boolean {
  return PLANS[plan].rank >= PLANS[tier].rank;
}

export function planTitle(plan: PlanName): string {
  return PLANS[plan].title;
}
