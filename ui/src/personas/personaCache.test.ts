import { describe, expect, it, vi } from 'vitest';
import { createPersonaCache } from './personaCache';

const tone = { id: 'calm', name: 'Calm', category: 'Tone', description: '', tier_required: 'free' };

describe('the persona cache', () => {
  it('is filled by the first non-empty answer and asks no more', async () => {
    const answers: unknown[] = [[], 'not a list', [tone], [{ ...tone, id: 'other' }]];
    const getPersonas = vi.fn(async () => answers.shift());
    const cache = createPersonaCache(getPersonas);
    expect(await cache.load()).toBeNull();
    expect(await cache.load()).toBeNull();
    expect(await cache.load()).toEqual([tone]);
    expect(await cache.load()).toEqual([tone]);
    expect(cache.list).toEqual([tone]);
    expect(getPersonas).toHaveBeenCalledTimes(3);
  });

  it('a failed request leaves it empty, and showings during one request share it', async () => {
    let fail = true;
    const getPersonas = vi.fn(() => (fail ? Promise.reject(new Error('down')) : Promise.resolve([tone])));
    const cache = createPersonaCache(getPersonas);
    expect(await cache.load()).toBeNull();
    fail = false;
    const [a, b] = await Promise.all([cache.load(), cache.load()]);
    expect(a).toEqual([tone]);
    expect(b).toBe(a);
    expect(getPersonas).toHaveBeenCalledTimes(2);
  });
});
