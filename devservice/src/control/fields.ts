// Strict readers for the members of control requests: a wrong type is a 400 naming the member.
import { HttpError } from '../http/reply.ts';

type Body = Record<string, unknown>;

function wrong(name: string, expected: string): HttpError {
  return new HttpError(400, `"${name}" must be ${expected}`);
}

export function str(body: Body, name: string): string | undefined {
  const value = body[name];
  if (value === undefined) return undefined;
  if (typeof value !== 'string') throw wrong(name, 'a string');
  return value;
}

export function requiredStr(body: Body, name: string): string {
  const value = str(body, name);
  if (value === undefined || value === '') throw wrong(name, 'a non-empty string');
  return value;
}

// A string that may be null (meaning "leave it out").
export function nullableStr(body: Body, name: string): string | null | undefined {
  return body[name] === null ? null : str(body, name);
}

export function int(body: Body, name: string, min: number, max: number): number | undefined {
  const value = body[name];
  if (value === undefined) return undefined;
  if (!Number.isInteger(value) || (value as number) < min || (value as number) > max) {
    throw wrong(name, `a whole number from ${min} to ${max}`);
  }
  return value as number;
}

export function bool(body: Body, name: string): boolean | undefined {
  const value = body[name];
  if (value === undefined) return undefined;
  if (typeof value !== 'boolean') throw wrong(name, 'true or false');
  return value;
}

export function oneOf<T extends string | number>(body: Body, name: string, allowed: readonly T[]): T | undefined {
  const value = body[name];
  if (value === undefined) return undefined;
  if (!allowed.includes(value as T)) throw wrong(name, `one of ${allowed.map((a) => JSON.stringify(a)).join(', ')}`);
  return value as T;
}

export function base64(body: Body, name: string): Buffer | undefined {
  const value = str(body, name);
  if (value === undefined) return undefined;
  if (!/^[A-Za-z0-9+/]*={0,2}$/.test(value) || value.length % 4 !== 0) throw wrong(name, 'standard Base64');
  return Buffer.from(value, 'base64');
}

export function stringMap(body: Body, name: string): Record<string, string> | undefined {
  const value = body[name];
  if (value === undefined) return undefined;
  if (value === null || typeof value !== 'object' || Array.isArray(value) || Object.values(value).some((v) => typeof v !== 'string')) {
    throw wrong(name, 'an object of strings');
  }
  return value as Record<string, string>;
}
