import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

// What the UI costs: the bytes the host serves, and the bytes it stores in the executable,
// Brotli-compressed at the highest quality as the asset packer does. Fonts are counted apart:
// they load only when a reader chooses one.

/** What the page may load before its first paint, with no feature used. */
export const START_SERVED_BUDGET = 90_000;
/** All UI files together, fonts apart. */
export const SERVED_BUDGET = 130_000;
export const STORED_BUDGET = 42_000;
/** Each font family, its regular and bold together. */
export const FONT_FAMILY_STORED_BUDGET = 70_000;

export const isFont = (path: string) => /\.(woff2?|ttf|otf)$/.test(path);

export interface FileSize {
  path: string;
  served: number;
  stored: number;
}

export interface Sizes {
  files: FileSize[];
  /** Every file but the fonts. */
  served: number;
  stored: number;
  /** Stored bytes per font family, by the family's file name up to its subset. */
  fonts: Record<string, number>;
}

export function measure(dist: string): Sizes {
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
  const app = files.filter((file) => !isFont(file.path));
  const fonts: Record<string, number> = {};
  for (const file of files.filter((file) => isFont(file.path))) {
    const family = file.path.replace(/^.*\//, '').replace(/-latin-.*$/, '');
    fonts[family] = (fonts[family] ?? 0) + file.stored;
  }
  return { files, ...sizeOf(app, app.map((file) => file.path)), fonts };
}

/** The served and stored bytes of some of the build's files, by path. */
export function sizeOf(files: FileSize[], paths: string[]): { served: number; stored: number } {
  const chosen = files.filter((file) => paths.includes(file.path));
  return { served: chosen.reduce((total, file) => total + file.served, 0), stored: chosen.reduce((total, file) => total + file.stored, 0) };
}

export function report({ files, served, stored, fonts }: Sizes, start: ReturnType<typeof sizeOf>): string {
  const row = (name: string, a: number | string, b: number | string) => `${name.padEnd(64)}${String(a).padStart(9)}${String(b).padStart(9)}`;
  return [
    row('file', 'served', 'stored'),
    ...files.map((file) => row(file.path, file.served, file.stored)),
    row('total, fonts apart', served, stored),
    row('budget', SERVED_BUDGET, STORED_BUDGET),
    row('at start', start.served, start.stored),
    row('budget at start', START_SERVED_BUDGET, '-'),
    ...Object.entries(fonts).map(([family, bytes]) => row(`font ${family}`, '', bytes)),
    row('budget per font family', '', FONT_FAMILY_STORED_BUDGET),
  ].join('\n');
}
