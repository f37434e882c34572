// Reads the bearer token of a request and finds the account it belongs to.
import type { Incoming } from '../http/pipeline.ts';
import { HttpError } from '../http/reply.ts';
import type { Service } from '../service.ts';
import type { Account } from '../state/accounts.ts';

// The token is everything after "Bearer ": a sign-in token may hold spaces (a "+" in its link).
export function bearerToken(request: Incoming): string | undefined {
  const match = /^Bearer (.+)$/is.exec(request.headers.authorization ?? '');
  return match?.[1];
}

export function unauthorised(message: string): HttpError {
  return new HttpError(401, message, { 'www-authenticate': 'Bearer' });
}

export function requireAccount(service: Service, request: Incoming): Account {
  const token = bearerToken(request);
  if (token === undefined) throw unauthorised('Sign in to use this');
  const account = service.accounts.byDesktopToken(token);
  if (!account) throw unauthorised('Your session has expired. Please sign in again.');
  return account;
}
