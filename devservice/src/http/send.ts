// Writes a Reply to the socket, whole or piece by piece.
import type { ServerResponse } from 'node:http';
import { pause } from './pause.ts';
import type { Reply } from './reply.ts';

const NO_BODY = new Set([204, 304]);

export async function send(res: ServerResponse, reply: Reply, signal: AbortSignal): Promise<void> {
  if (reply.drop) {
    res.socket?.destroy();
    return;
  }
  const body = NO_BODY.has(reply.status) ? Buffer.alloc(0) : Buffer.from(reply.body);
  res.statusCode = reply.status;
  for (const [name, value] of Object.entries(reply.headers)) res.setHeader(name, value);
  if (!reply.omitLength && !NO_BODY.has(reply.status)) res.setHeader('content-length', body.length);
  if (!reply.pieces && !reply.omitLength) {
    res.end(body);
    return;
  }
  const size = reply.pieces?.size ?? body.length;
  // Nagle's algorithm would merge the pieces; tests need them to arrive apart.
  res.socket?.setNoDelay(true);
  res.flushHeaders();
  for (let offset = 0; offset < body.length && !res.destroyed; offset += size) {
    if (offset > 0 && reply.pieces) await pause(reply.pieces.pauseMs, signal);
    if (!res.write(body.subarray(offset, offset + size))) await drained(res);
  }
  res.end();
}

function drained(res: ServerResponse): Promise<void> {
  return new Promise((resolve) => {
    const done = () => {
      res.off('drain', done);
      res.off('close', done);
      resolve();
    };
    res.on('drain', done);
    res.on('close', done);
  });
}
