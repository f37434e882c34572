// Runs the development service in the foreground until SIGTERM or SIGINT.
import { readSettings } from './settings.ts';
import { start } from './server.ts';

async function main(): Promise<void> {
  const settings = readSettings(process.env);
  const service = await start(settings);
  console.error(`devservice: API on http://127.0.0.1:${service.apiPort}, release host on https://127.0.0.1:${service.releasePort}, CA ${service.caCertPath}`);
  console.log('devservice ready');
  const shutdown = () => {
    service.stop().then(() => process.exit(0));
  };
  process.once('SIGTERM', shutdown);
  process.once('SIGINT', shutdown);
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
