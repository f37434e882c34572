import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Plugin } from 'vite';

// The reading fonts' "latin" files hold far more than Latin text needs: stylistic alternates
// that the page never asks for and hinting instructions that the engines' own rasterisers
// skip, more than 100 kB a weight for OpenDyslexic. Each one is packed as the subset of the
// Latin range with the default layout features (kerning, ligatures, marks) and no hinting,
// made by fontTools' subsetter (Debian "fonttools", with "python3-brotli" for WOFF2).

/** The Latin range the font packages name their "latin" subset by. */
export const LATIN_RANGE =
  'U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329,U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD';

export function subsetFont(font: Uint8Array): Buffer {
  const folder = mkdtempSync(join(tmpdir(), 'lucidra-font-'));
  try {
    const input = join(folder, 'in.woff2');
    const output = join(folder, 'out.woff2');
    writeFileSync(input, font);
    execFileSync('pyftsubset', [input, `--unicodes=${LATIN_RANGE}`, '--no-hinting', '--flavor=woff2', `--output-file=${output}`], { stdio: 'pipe' });
    return readFileSync(output);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

/** Replaces every WOFF2 file of the build by its subset. */
export function fontSubset(): Plugin {
  return {
    name: 'font-subset',
    apply: 'build',
    generateBundle(_, bundle) {
      for (const file of Object.values(bundle)) {
        if (file.type === 'asset' && file.fileName.endsWith('.woff2')) file.source = subsetFont(file.source as Uint8Array);
      }
    },
  };
}
