import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ACCOUNTS, RELEASE_HOST, SERVICE } from './service';

// Serves a UI build the way the host does, from the same description of the served set that the
// host's asset packer reads: the lookup order that falls back to the page, the content types,
// and the content security policy, with the script hashes, on HTML.

interface ServedSet {
  lookup: string[];
  contentTypes: Record<string, string>;
  otherContentType: string;
  policy: string[][];
}

const servedSet: ServedSet = JSON.parse(
  readFileSync(fileURLToPath(new URL('../../host/manifest/served_set.json', import.meta.url)), 'utf8'),
);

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

function composePolicy(values: Record<string, string[]>): string {
  return servedSet.policy
    .map(([name, ...sources]) => [name, ...sources.flatMap((s) => values[s] ?? [s])].join(' '))
    .join('; ');
}

export function createAssetServer(dist: string) {
  const files = filesOf(dist);
  // The build has no inline scripts, so every page's policy is the same.
  const policy = composePolicy({
    '{service}': [SERVICE],
    '{connect-extra}': [RELEASE_HOST],
    '{frame}': [ACCOUNTS],
    '{script-hashes}': [...files]
      .filter(([path]) => path.endsWith('.js'))
      .map(([, body]) => `'sha256-${createHash('sha256').update(body).digest('base64')}'`),
  });

  return {
    files,
    policy,
    serve(pathname: string): Asset | null {
      let path = decodeURIComponent(pathname.endsWith('/') ? pathname.slice(0, -1) : pathname);
      if (!path.startsWith('/')) path = `/${path}`;
      if (path === '/') path = '/index.html';
      const key = servedSet.lookup.map((pattern) => pattern.replace('{path}', path)).find((k) => files.has(k));
      if (!key) return null;
      const ext = key.slice(key.lastIndexOf('.'));
      const headers: Record<string, string> = ext === '.html' ? { 'Content-Security-Policy': policy } : {};
      return { body: files.get(key)!, contentType: servedSet.contentTypes[ext] ?? servedSet.otherContentType, headers };
    },
  };
}
