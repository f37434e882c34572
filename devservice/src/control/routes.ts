// The control path for tests: the request log, reset, accounts, tokens, scripted answers, the
// clock and the release host. It answers loopback clients that are not web pages.
import { parseJsonObject } from '../http/body.ts';
import type { Incoming } from '../http/pipeline.ts';
import { empty, HttpError, json, type Reply } from '../http/reply.ts';
import type { Routes } from '../http/router.ts';
import { resetService, type Service } from '../service.ts';
import { issueToken, listAccounts, updateAccount } from './accounts.ts';
import { currentRelease, publishRelease, signBytes } from './release.ts';
import { addScript, listScripts } from './scripts.ts';

export const CONTROL_PREFIX = '/__control/';

export function controlRoutes(service: Service): Routes {
  return {
    '/__control/log': { GET: () => json(200, service.log.list()) },
    '/__control/reset': { POST: () => (resetService(service), empty(204)) },
    '/__control/accounts': {
      GET: () => listAccounts(service),
      POST: (request) => updateAccount(service, request),
    },
    '/__control/tokens': { POST: (request) => issueToken(service, request) },
    '/__control/script': {
      GET: () => listScripts(service),
      POST: (request) => addScript(service, request),
    },
    '/__control/clock': {
      GET: () => json(200, { now: new Date(service.clock.now()).toISOString() }),
      POST: (request) => setClock(service, request),
    },
    '/__control/release': {
      GET: () => currentRelease(service),
      POST: (request) => publishRelease(service, request),
    },
    '/__control/sign': { POST: (request) => signBytes(service, request) },
    '/__control/ca': {
      GET: () => ({ status: 200, headers: { 'content-type': 'application/x-pem-file' }, body: service.caCertPem }),
    },
  };
}

const LOOPBACK = /^(127\.|::1$|::ffff:127\.)/;

// Only local test code may steer the service: a page in a browser (which always sends Origin
// with such requests) must not reset it or hand itself tokens.
export function checkControlClient(request: Incoming): void {
  if (!LOOPBACK.test(request.remoteAddress)) throw new HttpError(403, 'The control path answers loopback clients only');
  if (request.headers.origin !== undefined) throw new HttpError(403, 'The control path does not answer web pages');
}

function setClock(service: Service, request: Incoming): Reply {
  const { now } = parseJsonObject(request.body);
  if (now === null) {
    service.clock.set(null);
  } else {
    const at = typeof now === 'string' || typeof now === 'number' ? new Date(now).getTime() : Number.NaN;
    if (Number.isNaN(at)) throw new HttpError(400, '"now" must be an ISO 8601 time, milliseconds since 1970, or null');
    service.clock.set(at);
  }
  return json(200, { now: new Date(service.clock.now()).toISOString() });
}
