// Reads an HTML form post.
import type { Incoming } from '../http/pipeline.ts';
import { HttpError } from '../http/reply.ts';

export function requireFormContentType(request: Incoming): URLSearchParams {
  const type = (request.headers['content-type'] ?? '').split(';')[0]!.trim().toLowerCase();
  if (type !== 'application/x-www-form-urlencoded') {
    throw new HttpError(415, 'Content-Type must be application/x-www-form-urlencoded');
  }
  return new URLSearchParams(request.body.toString('utf8'));
}
