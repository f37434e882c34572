// Starts the real service on free loopback ports and talks to it over real HTTP(S).
import { readFileSync } from 'node:fs';
import { request as httpsRequest } from 'node:https';
import { after, before } from 'node:test';
import { start, type RunningService, type StartOptions } from '../src/server.ts';

export interface TestService {
  running: RunningService;
  base: string;
  release: string;
  ca: Buffer;
  fetch(path: string, init?: RequestInit): Promise<Response>;
  control(path: string, body?: unknown): Promise<Response>;
}

export async function startService(options: StartOptions = {}): Promise<TestService> {
  const running = await start({ apiPort: 0, releasePort: 0, ...options });
  const base = `http://127.0.0.1:${running.apiPort}`;
  return {
    running,
    base,
    release: `https://127.0.0.1:${running.releasePort}`,
    ca: readFileSync(running.caCertPath),
    fetch: (path, init) => fetch(base + path, { redirect: 'manual', ...init }),
    control: (path, body) =>
      fetch(`${base}/__control/${path}`, {
        method: body === undefined && path === 'log' ? 'GET' : 'POST',
        headers: body === undefined ? {} : { 'content-type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      }),
  };
}

// One service for the tests of a file, reset before each test that asks for it.
export function useService(options: StartOptions = {}): () => TestService {
  let service: TestService | undefined;
  before(async () => {
    service = await startService(options);
  });
  after(async () => {
    await service?.running.stop();
  });
  return () => service!;
}

export async function reset(service: TestService): Promise<void> {
  const answer = await service.control('reset', {});
  if (answer.status !== 204) throw new Error(`reset answered ${answer.status}`);
}

// Signs in the way a browser does: the hosted form, its redirect and the token exchange.
export async function signInToken(service: TestService, email: string): Promise<string> {
  const form = await service.fetch('/sign-in', {
    method: 'POST',
    body: new URLSearchParams({ email }),
  });
  const callback = form.headers.get('location')!;
  return new URL(callback).searchParams.get('token')!;
}

export async function desktopToken(service: TestService, email: string): Promise<string> {
  const token = await signInToken(service, email);
  const answer = await service.fetch('/api/auth/desktop-token', {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
  });
  return ((await answer.json()) as { token: string }).token;
}

export function simplify(service: TestService, token: string, body: unknown): Promise<Response> {
  return service.fetch('/api/simplify', {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: typeof body === 'string' ? body : JSON.stringify(body),
  });
}

export interface HttpsAnswer {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
  // Sizes of the pieces as they arrived.
  pieces: number[];
}

export function httpsGet(service: TestService, path: string): Promise<HttpsAnswer> {
  return new Promise((resolve, reject) => {
    const req = httpsRequest(service.release + path, { ca: service.ca }, (res) => {
      const chunks: Buffer[] = [];
      res.on('data', (chunk: Buffer) => chunks.push(chunk));
      res.on('end', () =>
        resolve({
          status: res.statusCode!,
          headers: res.headers,
          body: Buffer.concat(chunks),
          pieces: chunks.map((c) => c.length),
        }),
      );
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end();
  });
}
