import { expect, it } from 'vitest';
import { routePath } from './hashPath';

it.each([
  ['', '/'],
  ['#', '/'],
  ['#/', '/'],
  ['#/settings', '/settings'],
  ['#/Settings/', '/settings'],
  ['#/ACCOUNT', '/account'],
  ['#/billing//', '/billing/'],
  ['#/nowhere', '/nowhere'],
])('%j is the path %j', (hash, path) => {
  expect(routePath(hash)).toBe(path);
});
