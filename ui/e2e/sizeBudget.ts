import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

// What the UI costs: the bytes the host serves, and the bytes it stores in the executable,
// Brotli-compressed at the highest quality as the asset packer does.

export const SERVED_BUDGET = 56_000;
export const STORED_BUDGET = 20_000;

export interface FileSize {
  path: string;
  served: number;
  stored: number;
}

export function measure(dist: string): { files: FileSize[]; served: number; stored: number } {
  const files: FileSize[] = [];
  const walk = (folder: string) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) {
        walk(path);
        continue;
      }
      const body = readFileSync(path);
      const stored = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
      files.push({ path: relative(dist, path), served: body.length, stored });
    }
  };
  walk(dist);
  files.sort((a, b) => b.served - a.served);
  const sum = (key: 'served' | 'stored') => files.reduce((total, file) => total + file[key], 0);
  return { files, served: sum('served'), stored: sum('stored') };
}

export function report({ files, served, stored }: ReturnType<typeof measure>): string {
  const row = (name: string, a: number | string, b: number | string) => `${name.padEnd(36)}${String(a).padStart(9)}${String(b).padStart(9)}`;
  return [
    row('file', 'served', 'stored'),
    ...files.map((file) => row(file.path, file.served, file.stored)),
    row('total', served, stored),
    row('budget', SERVED_BUDGET, STORED_BUDGET),
  ].join('\n');
}
