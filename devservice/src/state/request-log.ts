// The requests the service received, oldest first, for tests to inspect.
import type { Incoming } from '../http/pipeline.ts';

export interface LogEntry {
  method: string;
  path: string;
  // Decoded query parameters; the first occurrence of a name wins.
  query: Record<string, string>;
  // Header names in lower case.
  headers: Record<string, string>;
  // The body as UTF-8 text ('' when there was none).
  body: string;
}

// Enough for any test; keeps a long-running service from growing without bound.
const MAX_ENTRIES = 5000;

export class RequestLog {
  private entries: LogEntry[] = [];

  record(request: Incoming): void {
    const query: Record<string, string> = {};
    for (const [name, value] of request.query) if (!Object.hasOwn(query, name)) query[name] = value;
    const headers: Record<string, string> = {};
    for (const [name, value] of Object.entries(request.headers)) {
      if (value !== undefined) headers[name] = Array.isArray(value) ? value.join(', ') : value;
    }
    this.entries.push({ method: request.method, path: request.path, query, headers, body: request.body.toString('utf8') });
    if (this.entries.length > MAX_ENTRIES) this.entries.shift();
  }

  list(): readonly LogEntry[] {
    return this.entries;
  }

  clear(): void {
    this.entries = [];
  }
}
