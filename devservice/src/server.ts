// Starts the development service: the HTTP server for the API and the hosted pages, and the
// HTTPS release host, both on loopback.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer as createHttpServer, type Server as HttpServer } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { CONTROL_PREFIX } from './control/routes.ts';
import { apiHandler, releaseHandler } from './handlers.ts';
import { close, listen, listenIpv6Loopback } from './http/listen.ts';
import { pipeline } from './http/pipeline.ts';
import { releaseTls } from './release/ca.ts';
import { loadSecretKey } from './release/minisign.ts';
import { Releases } from './release/releases.ts';
import { createService, type Origins } from './service.ts';

// Published installers travel in control requests, Base64-encoded.
const CONTROL_BODY_LIMIT = 64 * 1024 * 1024;

export const DEFAULT_RELEASE_KEY = fileURLToPath(new URL('../keys/release-dev.key', import.meta.url));

export interface StartOptions {
  // 0 picks a free port.
  apiPort?: number;
  releasePort?: number;
  // Where accounts and the development CA are kept; without it accounts live in memory and the
  // CA in a temporary folder removed at stop.
  dataDir?: string | null;
  releaseKeyPath?: string;
}

export interface RunningService {
  apiPort: number;
  releasePort: number;
  caCertPath: string;
  stop(): Promise<void>;
}

export async function start(options: StartOptions = {}): Promise<RunningService> {
  const dataDir = options.dataDir ?? null;
  const stateDir = dataDir ?? mkdtempSync(join(tmpdir(), 'lucidra-devservice-'));
  mkdirSync(stateDir, { recursive: true, mode: 0o700 });
  const stopping = new AbortController();
  const key = loadSecretKey(options.releaseKeyPath ?? DEFAULT_RELEASE_KEY);
  const tls = releaseTls(stateDir);
  const wantedApiPort = options.apiPort ?? 8787;
  const wantedReleasePort = options.releasePort ?? 8788;
  const origins: Origins = { service: '', accounts: '', release: '' };
  const knowOrigins = (apiPort: number, releasePort: number) =>
    Object.assign(origins, {
      service: `http://127.0.0.1:${apiPort}`,
      accounts: `http://localhost:${apiPort}`,
      release: `https://127.0.0.1:${releasePort}`,
    });
  // Fixed ports give the origins before anything listens, so that even the first answer is right.
  // A port that the system picks is known only once its server listens; until then the handlers
  // refuse what needs the origins (503).
  if (wantedApiPort !== 0 && wantedReleasePort !== 0) knowOrigins(wantedApiPort, wantedReleasePort);
  const service = createService({
    accountsFile: dataDir ? join(dataDir, 'accounts.json') : null,
    origins,
    releases: (clock) => new Releases(key, clock, () => origins.release),
    caCertPem: tls.caCertPem,
    signal: stopping.signal,
  });

  const apiRequests = pipeline({
    hosts: () => hosts(apiPort),
    handle: apiHandler(service),
    signal: stopping.signal,
    bodyLimit: (path) => (path.startsWith(CONTROL_PREFIX) ? CONTROL_BODY_LIMIT : undefined),
  });
  const releaseRequests = pipeline({ hosts: () => hosts(releasePort), handle: releaseHandler(service), signal: stopping.signal });
  const api4 = createHttpServer(apiRequests);
  const api6 = createHttpServer(apiRequests);
  const release = createHttpsServer({ key: tls.key, cert: tls.cert }, releaseRequests);
  const servers: HttpServer[] = [api4, api6, release];

  let apiPort = 0;
  let releasePort = 0;
  try {
    apiPort = await listen(api4, wantedApiPort, '127.0.0.1');
    await listenIpv6Loopback(api6, apiPort);
    releasePort = await listen(release, wantedReleasePort, '127.0.0.1');
  } catch (err) {
    await Promise.all(servers.map(close));
    if (!dataDir) rmSync(stateDir, { recursive: true, force: true });
    throw err;
  }
  if (!origins.service) {
    knowOrigins(apiPort, releasePort);
    // The first release was built without its origin.
    service.releases.reset();
  }

  let stopped: Promise<void> | undefined;
  const stop = () => {
    stopped ??= (async () => {
      stopping.abort();
      const closing = servers.map(close);
      for (const server of servers) server.closeAllConnections();
      await Promise.all(closing);
      if (!dataDir) rmSync(stateDir, { recursive: true, force: true });
    })();
    return stopped;
  };
  return { apiPort, releasePort, caCertPath: tls.caCertPath, stop };
}

function hosts(port: number): ReadonlySet<string> {
  return new Set([`127.0.0.1:${port}`, `localhost:${port}`, `[::1]:${port}`]);
}
