// What each server does with a request: control path, log, CORS, scripted answers, then routes.
import { apiRoutes } from './api/routes.ts';
import { checkControlClient, CONTROL_PREFIX, controlRoutes } from './control/routes.ts';
import { scriptedOr } from './control/scripts.ts';
import { grant, isPreflight, preflight } from './http/cors.ts';
import type { Handler, Incoming } from './http/pipeline.ts';
import { errorReply, HttpError, type Reply } from './http/reply.ts';
import { dispatch } from './http/router.ts';
import { pageRoutes } from './pages/routes.ts';
import { releaseAnswer } from './release/routes.ts';
import type { Service } from './service.ts';

// Turns a refusal into its answer here, so that headers added afterwards (CORS) reach it too.
async function settle(produce: () => Reply | Promise<Reply>): Promise<Reply> {
  try {
    return await produce();
  } catch (err) {
    if (err instanceof HttpError) return errorReply(err.status, err.message, err.headers);
    throw err;
  }
}

// Pages, API answers and releases carry the service's own addresses: none is given before they
// are known.
function requireOrigins(service: Service): void {
  if (!service.origins.service) throw new HttpError(503, 'The development service is still starting');
}

export function apiHandler(service: Service): Handler {
  const routes = { ...apiRoutes(service), ...pageRoutes(service) };
  const control = controlRoutes(service);
  return async (request: Incoming) => {
    if (request.path.startsWith(CONTROL_PREFIX)) {
      checkControlClient(request);
      return dispatch(control, request);
    }
    service.log.record(request);
    const answer = () => {
      requireOrigins(service);
      return scriptedOr(service, request, () => dispatch(routes, request));
    };
    if (!request.path.startsWith('/api/')) return answer();
    if (isPreflight(request)) return preflight(request);
    const reply = await settle(answer);
    Object.assign(reply.headers, grant(request.headers.origin));
    return reply;
  };
}

export function releaseHandler(service: Service): Handler {
  return (request: Incoming) => {
    service.log.record(request);
    requireOrigins(service);
    return scriptedOr(service, request, () => releaseAnswer(service, request));
  };
}
