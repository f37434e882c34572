import { describe, expect, inject, it } from 'vitest';
import { UI_ORIGIN } from './browser';
import { featureCosts } from './featureCosts';
import { account } from './service';
import { type FileSize, FONT_FAMILY_STORED_BUDGET, measure, report, SERVED_BUDGET, sizeOf, START_SERVED_BUDGET, STORED_BUDGET } from './sizeBudget';
import { browserSuite } from './suite';

const suite = browserSuite();
const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });

/** The build's files that a start loads: the page up to the panel, with no feature used. */
async function filesAtStart(): Promise<string[]> {
  suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token: await account('size@example.com') });
  const { page } = suite.ui;
  await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  await expect.poll(() => page.getByTestId('usage').count()).toBe(1);
  await page.waitForLoadState('networkidle');
  // The page itself, then every file it fetched (scripts, style sheets, images, fonts).
  const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
  const own = fetched.filter((url) => url.startsWith(UI_ORIGIN)).map((url) => new URL(url).pathname.slice(1));
  return ['index.html', ...new Set(own)];
}

/** The build's files, by path. The browser's own asks (its "favicon.ico") name none of them. */
const buildFiles = (files: FileSize[], paths: string[]) => paths.filter((path) => files.some((file) => file.path === path));

describe('the built UI', () => {
  it('stays within its size budgets: at start, all files together served and stored, and per font', async () => {
    const sizes = measure(inject('uiDist'));
    const startFiles = buildFiles(sizes.files, await filesAtStart());
    const start = sizeOf(sizes.files, startFiles);
    const features = (await featureCosts()).map(({ name, served, stored }) => `${name.padEnd(64)}${String(served).padStart(9)}${String(stored).padStart(9)}`);
    console.log(`UI size report (bytes)\n${report(sizes, start)}\nloaded at start: ${startFiles.join(', ')}\n\nof which, by feature (minified apart, so approximate)\n${features.join('\n')}`);
    expect(startFiles.some((path) => /^assets\/index-.*\.js$/.test(path))).toBe(true);
    expect(start.served).toBeLessThanOrEqual(START_SERVED_BUDGET);
    expect(sizes.served).toBeLessThanOrEqual(SERVED_BUDGET);
    expect(sizes.stored).toBeLessThanOrEqual(STORED_BUDGET);
    expect(Object.keys(sizes.fonts).sort()).toEqual(['atkinson-hyperlegible', 'opendyslexic']);
    for (const bytes of Object.values(sizes.fonts)) expect(bytes).toBeLessThanOrEqual(FONT_FAMILY_STORED_BUDGET);
  });

  it('loads the features that a start does not use only on demand', async () => {
    const startFiles = await filesAtStart();
    const { files } = measure(inject('uiDist'));
    const onDemand = files.map((file) => file.path).filter((path) => path.endsWith('.js') && !startFiles.includes(path));
    expect(onDemand.map((path) => path.replace(/^assets\/|-[\w-]+\.js$/g, '')).sort()).toEqual(['ChangesView', 'grading', 'pageReading']);
  });

  it('serves the product mark as a vector image and no bitmap', () => {
    const { files } = measure(inject('uiDist'));
    expect(files.filter((file) => /\.(png|jpe?g|gif|webp)$/.test(file.path))).toEqual([]);
    expect(files.filter((file) => file.path.endsWith('.svg'))).toHaveLength(1);
  });
});
