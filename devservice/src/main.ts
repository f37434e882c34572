// Runs the development service in the foreground until SIGTERM or SIGINT.
import { readSettings } from './settings.ts';
import { start, type RunningService } from './server.ts';

let service: RunningService | undefined;
let stopRequested = false;

function shutdown(): void {
  if (stopRequested) return;
  stopRequested = true;
  // A signal during start-up is acted on once the start has finished.
  service?.stop().then(() => process.exit(0));
}

async function main(): Promise<void> {
  // Listen before announcing readiness: whoever waits for the ready line may signal at once.
  process.on('SIGTERM', shutdown);
  process.on('SIGINT', shutdown);
  const settings = readSettings(process.env);
  service = await start(settings);
  if (stopRequested) {
    await service.stop();
    process.exit(0);
  }
  console.error(`devservice: API on http://127.0.0.1:${service.apiPort}, release host on https://127.0.0.1:${service.releasePort}, CA ${service.caCertPath}`);
  console.log('devservice ready');
  // Started through npm, the service must not outlive npm when npm is killed outright.
  const parent = process.ppid;
  setInterval(() => {
    if (process.ppid !== parent) shutdown();
  }, 1000).unref();
}

main().catch((err: Error) => {
  console.error(`devservice: ${err.message}`);
  process.exit(1);
});
