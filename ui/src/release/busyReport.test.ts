import { describe, expect, it } from 'vitest';
import { createBusyReport } from './busyReport';

describe('busy report', () => {
  it('tells the host only when the page turns busy or idle, requests and reading together', async () => {
    const told: boolean[] = [];
    const busy = createBusyReport(async (now) => told.push(now));
    let finish = () => undefined as void;
    const first = busy.during(() => new Promise<void>((resolve) => (finish = resolve)));
    const failing = busy.during(async () => {
      throw new Error('offline');
    });
    await expect(failing).rejects.toThrow('offline');
    busy.setReading(true);
    finish();
    await first;
    expect(told).toEqual([true]);
    busy.setReading(false);
    expect(told).toEqual([true, false]);
  });

  it('a host that refuses to hear it changes nothing for the request', async () => {
    const busy = createBusyReport(() => Promise.reject('Command page.set_busy not allowed by ACL'));
    await expect(busy.during(async () => 'answer')).resolves.toBe('answer');
  });
});
