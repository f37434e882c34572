// Turns a node request into an Incoming for the service's handlers and writes their Reply back.
// Every failure becomes an {error} answer; nothing a client sends can crash the service.
import type { IncomingHttpHeaders, IncomingMessage, ServerResponse } from 'node:http';
import { readBody } from './body.ts';
import { errorReply, HttpError, type Reply } from './reply.ts';
import { send } from './send.ts';

export interface Incoming {
  method: string;
  path: string;
  query: URLSearchParams;
  headers: IncomingHttpHeaders;
  body: Buffer;
  remoteAddress: string;
}

export type Handler = (request: Incoming) => Reply | Promise<Reply>;

export interface PipelineOptions {
  // Host header values this server answers to; others are refused so that a web page reached
  // through a rebound DNS name cannot talk to the service.
  hosts: () => ReadonlySet<string>;
  handle: Handler;
  signal: AbortSignal;
  // The largest body accepted on a path, when it differs from the usual 64 KiB.
  bodyLimit?: (path: string) => number | undefined;
}

export function pipeline(options: PipelineOptions) {
  return async (req: IncomingMessage, res: ServerResponse): Promise<void> => {
    let reply: Reply;
    try {
      reply = await answer(req, options);
    } catch (err) {
      reply = failure(req, err);
    }
    try {
      await send(res, reply, options.signal);
    } catch (err) {
      res.destroy();
      console.error(`devservice: sending the answer to ${req.method} failed: ${(err as Error).message}`);
    }
  };
}

async function answer(req: IncomingMessage, options: PipelineOptions): Promise<Reply> {
  const host = req.headers.host;
  if (host !== undefined && !options.hosts().has(host.toLowerCase())) {
    throw new HttpError(421, 'This server does not answer for that host');
  }
  let url: URL;
  try {
    url = new URL(req.url ?? '/', 'http://service.invalid');
  } catch {
    throw new HttpError(400, 'Malformed request address');
  }
  const body = await readBody(req, options.bodyLimit?.(url.pathname));
  return options.handle({
    method: req.method ?? 'GET',
    path: url.pathname,
    query: url.searchParams,
    headers: req.headers,
    body,
    remoteAddress: req.socket.remoteAddress ?? '',
  });
}

function failure(req: IncomingMessage, err: unknown): Reply {
  if (err instanceof HttpError) {
    const headers = { ...err.headers };
    // The rest of an oversized body is not read: end the connection after answering.
    if (err.status === 413) headers.connection = 'close';
    return errorReply(err.status, err.message, headers);
  }
  console.error(`devservice: ${req.method} request failed:`, err);
  return errorReply(500, 'Internal error in the development service');
}
