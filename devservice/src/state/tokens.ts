// Token helpers: tokens are random; only their SHA-256 digests are kept, in memory and on disk.
import { createHash, randomBytes } from 'node:crypto';

export function newToken(prefix: string): string {
  return prefix + randomBytes(32).toString('base64url');
}

export function digest(token: string): string {
  return createHash('sha256').update(token).digest('hex');
}
