import { describe, expect, it, vi } from 'vitest';
import type { DownloadEvent, UpdateMetadata } from '../bridge';
import { applyDownloadEvent, runUpdateFlow, startProgress } from './updateFlow';

const UPDATE: UpdateMetadata = { rid: 7, currentVersion: '1.0.0', version: '1.0.1', date: null, body: null };

function percents(events: DownloadEvent[]): number[] {
  const seen: number[] = [];
  events.reduce((progress, event) => {
    const next = applyDownloadEvent(progress, event);
    if (event.event === 'Progress') seen.push(next.percent);
    return next;
  }, startProgress());
  return seen;
}

describe('download progress', () => {
  const chunk = (chunkLength: number): DownloadEvent => ({ event: 'Progress', data: { chunkLength } });

  it.each([
    ['a known length in pieces', 1000, [400, 400, 200], [40, 80, 100]],
    ['no length', null, [400, 600], [0, 0]],
    ['a length of 0', 0, [10], [0]],
    ['more bytes than announced (not capped here)', 100, [150], [150]],
  ])('%s', (_, contentLength, pieces, expected) => {
    expect(percents([{ event: 'Started', data: { contentLength } }, ...pieces.map(chunk)])).toEqual(expected);
  });

  it('"Finished" moves to installing', () => {
    expect(applyDownloadEvent(startProgress(), { event: 'Finished' }).status).toBe('Installing...');
  });
});

describe('update flow', () => {
  function view() {
    const log: string[] = [];
    return {
      log,
      setUpdating: (updating: boolean) => log.push(`updating ${updating}`),
      setStatus: (status: string) => log.push(status),
      setProgress: (percent: number) => log.push(`${percent}%`),
    };
  }

  it('shows nothing when there is no update', async () => {
    const v = view();
    const download = vi.fn();
    await runUpdateFlow({ check: async () => null, downloadAndInstall: download, restart: vi.fn() }, v);
    expect(v.log).toEqual([]);
    expect(download).not.toHaveBeenCalled();
  });

  it('downloads, installs and restarts', async () => {
    const v = view();
    const restart = vi.fn(async () => undefined);
    await runUpdateFlow(
      {
        check: async () => UPDATE,
        downloadAndInstall: async (rid, onEvent) => {
          expect(rid).toBe(7);
          onEvent({ event: 'Started', data: { contentLength: 1000 } });
          onEvent({ event: 'Progress', data: { chunkLength: 400 } });
          onEvent({ event: 'Progress', data: { chunkLength: 600 } });
          onEvent({ event: 'Finished' });
        },
        restart,
      },
      v,
    );
    expect(v.log).toEqual(['updating true', 'Downloading v1.0.1...', '40%', '100%', 'Installing...', 'Restarting...']);
    expect(restart).toHaveBeenCalledOnce();
  });

  it.each([
    ['the check', { check: async () => Promise.reject('Command updater.check not allowed by ACL') }, ['updating false']],
    ['the download', { downloadAndInstall: async () => Promise.reject('signature mismatch') }, ['updating true', 'Downloading v1.0.1...', 'updating false']],
  ])('a failure of %s falls back silently', async (_, failing, log) => {
    const v = view();
    await runUpdateFlow({ check: async () => UPDATE, downloadAndInstall: async () => undefined, restart: async () => undefined, ...failing }, v);
    expect(v.log).toEqual(log);
  });
});
