// What a handler answers: a status, headers and a body, built by the helpers below.

export interface Reply {
  status: number;
  headers: Record<string, string>;
  body: string | Buffer;
  // Send the body in pieces of this many bytes with a pause between them (release downloads).
  pieces?: { size: number; pauseMs: number };
  // Leave out Content-Length so the body travels chunked.
  omitLength?: boolean;
  // Drop the connection without answering.
  drop?: boolean;
}

export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
    readonly headers: Record<string, string> = {},
  ) {
    super(message);
  }
}

export function json(status: number, value: unknown, headers: Record<string, string> = {}): Reply {
  return {
    status,
    headers: { 'content-type': 'application/json; charset=utf-8', ...headers },
    body: JSON.stringify(value),
  };
}

export function errorReply(status: number, message: string, headers: Record<string, string> = {}): Reply {
  return json(status, { error: message }, headers);
}

export function html(status: number, page: string): Reply {
  return { status, headers: { 'content-type': 'text/html; charset=utf-8' }, body: page };
}

export function redirect(location: string, page: string): Reply {
  return { status: 303, headers: { location, 'content-type': 'text/html; charset=utf-8' }, body: page };
}

export function empty(status: number, headers: Record<string, string> = {}): Reply {
  return { status, headers, body: '' };
}
