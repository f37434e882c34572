import { defineConfig } from 'vitest/config';

// Browser tests: the built UI in Debian's chromium, with a stand-in of the host's bridge and the
// real development service. One file at a time: they share the service's fixed ports.
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.e2e.ts'],
    globalSetup: ['e2e/globalSetup.ts'],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 120_000,
    // The machine may be busy with a build: give the page time rather than fail on a slow frame.
    expect: { poll: { timeout: 15_000, interval: 100 } },
  },
});
