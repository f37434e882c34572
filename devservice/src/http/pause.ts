import { setTimeout as sleep } from 'node:timers/promises';

// Waits ms milliseconds, or less when the service is stopping.
export async function pause(ms: number, signal: AbortSignal): Promise<void> {
  if (ms <= 0) return;
  try {
    await sleep(ms, undefined, { signal });
  } catch {
    // Aborted: the service is stopping, so the caller's answer no longer matters.
  }
}
