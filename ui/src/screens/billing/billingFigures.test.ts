import { describe, expect, it } from 'vitest';
import type { BillingStatus } from '../../api/service';
import { barPercent, planInfoOf, planTitle } from './billingFigures';

describe('billing figures', () => {
  it.each([
    ['nested usage', { plan: 'pro', usage: { month: 3, limit: 100 } }, { plan: 'pro', used: 3, limit: 100 }],
    ['flat usage', { plan: 'pro', usageThisMonth: 3, usageLimit: 100 }, { plan: 'pro', used: 3, limit: 100 }],
    ['nested null limit beside a flat one', { plan: 'pro', usage: { month: 0, limit: null }, usageLimit: 7 }, { plan: 'pro', used: 0, limit: 7 }],
    ['no usage members: 0 of 30', { plan: 'free' }, { plan: 'free', used: 0, limit: 30 }],
    ['no plan', { usage: { month: 1, limit: 5 } }, { plan: '', used: 1, limit: 5 }],
    ['figures that are not numbers count as missing', { plan: 'pro', usage: { month: '3', limit: 'lots' } }, { plan: 'pro', used: 0, limit: 30 }],
  ])('%s', (_, status, expected) => {
    expect(planInfoOf(status as BillingStatus)).toEqual(expected);
  });

  it.each([
    [3, 30, 10],
    [0, 30, 0],
    [30, 30, 100],
    [45, 30, 100],
    [0, 0, 100],
    [5, 0, 100],
    [-2, 30, 0],
  ])('%i used of %i fills %f per cent of the bar', (used, limit, percent) => {
    expect(barPercent(used, limit)).toBeCloseTo(percent);
  });

  it.each([
    ['pro', 'Pro'],
    ['free', 'Free'],
    ['team plus', 'Team Plus'],
    ['', ''],
  ])('plan %j reads %j', (plan, title) => {
    expect(planTitle(plan)).toBe(title);
  });
});
