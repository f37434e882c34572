import { afterAll, afterEach, beforeAll, beforeEach, expect } from 'vitest';
import { launchChromium, type Chromium, type UiPage } from './browser';
import { resetService } from './service';

// What every browser test file shares: one Chromium for the file, the development service reset
// before each test, and a check that the test's page raised no error.
export function browserSuite() {
  const suite = {} as { chromium: Chromium; ui: UiPage | undefined };
  beforeAll(async () => {
    suite.chromium = await launchChromium();
  });
  afterAll(() => suite.chromium.close());
  beforeEach(() => resetService());
  afterEach(() => {
    // A test that opened no page has no errors to check.
    expect(suite.ui?.pageErrors ?? []).toEqual([]);
    suite.ui = undefined;
  });
  return suite;
}
