// Dispatches a request by exact path and method.
import type { Handler, Incoming } from './pipeline.ts';
import { HttpError, type Reply } from './reply.ts';

export type Routes = Record<string, Partial<Record<string, Handler>>>;

export function dispatch(routes: Routes, request: Incoming): Reply | Promise<Reply> {
  const byMethod = Object.hasOwn(routes, request.path) ? routes[request.path]! : undefined;
  if (!byMethod) throw new HttpError(404, `Nothing here: ${request.path}`);
  const handler = byMethod[request.method];
  if (!handler) {
    throw new HttpError(405, `${request.method} is not allowed on ${request.path}`, {
      allow: Object.keys(byMethod).join(', '),
    });
  }
  return handler(request);
}
