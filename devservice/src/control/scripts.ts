// Control of scripted answers, and serving them in place of the real ones.
import { parseJsonObject } from '../http/body.ts';
import { pause } from '../http/pause.ts';
import type { Incoming } from '../http/pipeline.ts';
import { empty, HttpError, json, type Reply } from '../http/reply.ts';
import type { Service } from '../service.ts';
import type { ScriptedAnswer } from '../state/scripts.ts';
import { bool, int, requiredStr, str, stringMap } from './fields.ts';

export function addScript(service: Service, request: Incoming): Reply {
  const body = parseJsonObject(request.body);
  const path = requiredStr(body, 'path');
  if (!path.startsWith('/') || path.startsWith('/__control/')) {
    throw new HttpError(400, '"path" must be a path of the service, like /api/simplify');
  }
  const method = str(body, 'method')?.toUpperCase();
  const answer: ScriptedAnswer = {
    method,
    status: int(body, 'status', 100, 599),
    body: body.body,
    contentType: str(body, 'contentType'),
    headers: stringMap(body, 'headers'),
    delayMs: int(body, 'delayMs', 0, 120_000) ?? 0,
    drop: bool(body, 'drop') ?? false,
  };
  if (answer.status === undefined && answer.delayMs === 0 && !answer.drop) {
    throw new HttpError(400, 'A scripted answer needs "status", "delayMs" or "drop"');
  }
  service.scripts.add(path, answer, int(body, 'times', 1, 1000) ?? 1);
  return empty(204);
}

export function listScripts(service: Service): Reply {
  return json(200, service.scripts.pending());
}

// The scripted answer for this request, or the real one.
export async function scriptedOr(
  service: Service,
  request: Incoming,
  real: () => Reply | Promise<Reply>,
): Promise<Reply> {
  const answer = service.scripts.take(request.method, request.path);
  if (!answer) return real();
  await pause(answer.delayMs, service.signal);
  if (answer.drop) return { ...empty(500), drop: true };
  if (answer.status === undefined) return real();
  const text = typeof answer.body === 'string';
  const contentType = answer.contentType ?? (text ? 'text/plain; charset=utf-8' : 'application/json; charset=utf-8');
  return {
    status: answer.status,
    headers: { 'content-type': contentType, ...answer.headers },
    body: answer.body === undefined ? '' : text ? (answer.body as string) : JSON.stringify(answer.body),
  };
}
