import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { ACCOUNTS, RELEASE_HOST, SERVICE } from './service';

// Serves a UI build the way the host does: the four-step lookup that falls back to the page,
// and the content security policy, with the script hashes, on HTML.

const TYPES: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

export interface Asset {
  body: Buffer;
  contentType: string;
  headers: Record<string, string>;
}

function filesOf(dir: string): Map<string, Buffer> {
  const files = new Map<string, Buffer>();
  const walk = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) walk(path);
      else files.set(`/${relative(dir, path).split('\\').join('/')}`, readFileSync(path));
    }
  };
  walk(dir);
  return files;
}

export function createAssetServer(dist: string) {
  const files = filesOf(dist);
  const hashes = [...files]
    .filter(([path]) => path.endsWith('.js'))
    .map(([, body]) => `'sha256-${createHash('sha256').update(body).digest('base64')}'`);
  const policy = [
    'default-src \'self\'',
    ['script-src', "'self'", "'wasm-unsafe-eval'", ...hashes].join(' '),
    "style-src 'self' 'unsafe-inline'",
    `connect-src ${SERVICE} ${RELEASE_HOST}`,
    "img-src 'self' data: https:",
    "font-src 'self' data:",
    `frame-src ${ACCOUNTS}`,
  ].join('; ');

  return {
    files,
    policy,
    serve(pathname: string): Asset | null {
      let path = pathname.endsWith('/') ? pathname.slice(0, -1) : pathname;
      path = decodeURIComponent(path);
      const name = path === '' ? 'index.html' : path.replace(/^\//, '');
      const key = [name, `${name}.html`, `${name}/index.html`, 'index.html'].map((n) => `/${n}`).find((k) => files.has(k));
      if (!key) return null;
      const ext = key.slice(key.lastIndexOf('.'));
      const headers: Record<string, string> = ext === '.html' ? { 'Content-Security-Policy': policy } : {};
      return { body: files.get(key)!, contentType: TYPES[ext] ?? 'application/octet-stream', headers };
    },
  };
}
