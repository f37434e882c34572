import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bearerToken } from '../src/api/bearer.ts';
import type { Incoming } from '../src/http/pipeline.ts';

test('the bearer token is everything after "Bearer ", and never empty', () => {
  const cases: [string | undefined, string | undefined][] = [
    ['Bearer lsi_abc', 'lsi_abc'],
    ['Bearer a b', 'a b'],
    ['Bearer  leading space', ' leading space'],
    ['bearer lsi_abc', 'lsi_abc'],
    ['Bearer ', undefined],
    ['Bearer', undefined],
    ['Basic YTpi', undefined],
    ['XBearer abc', undefined],
    [undefined, undefined],
  ];
  for (const [authorization, token] of cases) {
    const request = { headers: authorization === undefined ? {} : { authorization } } as Incoming;
    assert.equal(bearerToken(request), token, String(authorization));
  }
});
