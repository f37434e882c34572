import { describe, expect, inject, it } from 'vitest';
import { featureCosts } from './featureCosts';
import { FONT_FAMILY_STORED_BUDGET, measure, report, SERVED_BUDGET, START_SERVED_BUDGET, STORED_BUDGET } from './sizeBudget';

describe('the built UI', () => {
  it('stays within its size budget: at start, in total and per font', async () => {
    const sizes = measure(inject('uiDist'));
    const features = (await featureCosts()).map(({ name, served, stored }) => `${name.padEnd(64)}${String(served).padStart(9)}${String(stored).padStart(9)}`);
    console.log(`UI size report (bytes)\n${report(sizes)}\n\nof which, by feature (minified apart, so approximate)\n${features.join('\n')}`);
    expect(sizes.start).toBeLessThanOrEqual(START_SERVED_BUDGET);
    expect(sizes.served).toBeLessThanOrEqual(SERVED_BUDGET);
    expect(sizes.stored).toBeLessThanOrEqual(STORED_BUDGET);
    expect(Object.keys(sizes.fonts).sort()).toEqual(['atkinson-hyperlegible', 'opendyslexic']);
    for (const bytes of Object.values(sizes.fonts)) expect(bytes).toBeLessThanOrEqual(FONT_FAMILY_STORED_BUDGET);
  });

  it('serves the product mark as a vector image and no bitmap', () => {
    const { files } = measure(inject('uiDist'));
    expect(files.filter((file) => /\.(png|jpe?g|gif|webp)$/.test(file.path))).toEqual([]);
    expect(files.filter((file) => file.path.endsWith('.svg'))).toHaveLength(1);
  });
});
