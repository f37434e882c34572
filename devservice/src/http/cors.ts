// Cross-origin grants for the program's UI origins: GET and POST with Authorization and
// Content-Type. Every other origin gets no grant.
import type { Incoming } from './pipeline.ts';
import { empty, errorReply, type Reply } from './reply.ts';

export const UI_ORIGINS: ReadonlySet<string> = new Set(['lucidra-ui://localhost', 'http://lucidra.localhost']);
const METHODS = new Set(['GET', 'POST']);
const HEADERS = new Set(['authorization', 'content-type']);

export function isPreflight(request: Incoming): boolean {
  return request.method === 'OPTIONS' && request.headers['access-control-request-method'] !== undefined;
}

export function preflight(request: Incoming): Reply {
  const origin = request.headers.origin;
  const method = request.headers['access-control-request-method'] as string;
  const asked = String(request.headers['access-control-request-headers'] ?? '')
    .split(',')
    .map((name) => name.trim().toLowerCase())
    .filter(Boolean);
  if (origin === undefined || !UI_ORIGINS.has(origin)) {
    return errorReply(403, 'Cross-origin requests from this origin are not allowed', { vary: 'Origin' });
  }
  if (!METHODS.has(method) || asked.some((name) => !HEADERS.has(name))) {
    return errorReply(403, 'Only GET and POST with Authorization and Content-Type are allowed', { vary: 'Origin' });
  }
  return empty(204, {
    ...grant(origin),
    'access-control-allow-methods': 'GET, POST',
    'access-control-allow-headers': 'Authorization, Content-Type',
    'access-control-max-age': '600',
  });
}

// Headers that let a UI origin read an answer (none for other origins).
export function grant(origin: string | undefined): Record<string, string> {
  if (origin === undefined || !UI_ORIGINS.has(origin)) return { vary: 'Origin' };
  return { 'access-control-allow-origin': origin, vary: 'Origin' };
}
