import { build, transform, type Plugin } from 'esbuild';
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

// What each feature adds to the UI: its own modules with the libraries only it uses, minified
// (the app's other modules and the shared libraries stay outside), plus its rules of the style
// sheet. An estimate: the real build minifies everything together with Terser.

const uiDir = resolve(import.meta.dirname, '..');

interface Feature {
  name: string;
  /** The feature's own source files, relative to ui/. */
  files: string[];
  /** Libraries that only this feature uses. */
  packages: string[];
  /** Whether a top-level rule of the style sheet belongs to the feature, by its selector or at-rule. */
  css: RegExp;
}

const FEATURES: Feature[] = [
  {
    name: 'reading level',
    files: ['src/text/readingLevel.ts', 'src/screens/panel/ReadingLevel.tsx'],
    packages: ['flesch-kincaid', 'syllable'],
    css: /^\.reading-level/,
  },
  {
    name: 'changes view',
    files: ['src/text/wordChanges.ts', 'src/screens/panel/ChangesView.tsx'],
    packages: ['diff'],
    css: /^\.result-(tools|text (ins|del))/,
  },
  {
    name: 'history',
    files: ['src/stores/historyStore.ts', 'src/screens/history/HistoryScreen.tsx', 'src/screens/history/HistoryItem.tsx', 'src/screens/settings/HistoryChoice.tsx'],
    packages: [],
    css: /^\.history/,
  },
  {
    name: 'reading comfort and hard sentences',
    files: ['src/stores/readingStore.ts', 'src/theme/followReading.ts', 'src/screens/settings/ReadingChoice.tsx', 'src/text/hardSentences.ts', 'src/text/useGrading.ts', 'src/screens/panel/HardSentenceMarks.tsx'],
    packages: [],
    css: /^(\[data-(text-size|spacing|font)|@font-face|\.reading-|\.hard-|\.input-stack|\.input-box\.over-marks)/,
  },
  {
    name: 'appearance and contrast',
    files: ['src/stores/appearanceStore.ts', 'src/theme/followAppearance.ts', 'src/screens/settings/AppearanceChoice.tsx'],
    packages: [],
    css: /^(\[data-theme|@media \((prefers-contrast|forced-colors))/,
  },
  {
    name: 'read aloud',
    files: [
      'src/speech/sentences.ts',
      'src/speech/reader.ts',
      'src/speech/marks.ts',
      'src/speech/webSpeech.ts',
      'src/speech/pageReading.ts',
      'src/speech/voices.ts',
      'src/stores/readAloudStore.ts',
      'src/screens/panel/ListenControls.tsx',
      'src/screens/panel/useReading.ts',
      'src/screens/settings/ReadAloudChoice.tsx',
    ],
    packages: [],
    css: /^(\.listen|\.reading-view|::highlight|\.settings-row)/,
  },
];

const isPackage = (path: string) => !path.startsWith('.') && !path.startsWith('/');
const packageOf = (path: string) => path.split('/').slice(0, path.startsWith('@') ? 2 : 1).join('/');

/** Keeps in the bundle only the feature's own files and libraries, and what those libraries use. */
function onlyFeature(feature: Feature): Plugin {
  const own = new Set(feature.files.map((file) => resolve(uiDir, file)));
  return {
    name: 'only-feature',
    setup(bundle) {
      bundle.onResolve({ filter: /.*/ }, ({ path, importer, kind }) => {
        if (kind === 'entry-point' || importer.includes('/node_modules/')) return undefined;
        if (isPackage(path)) return feature.packages.includes(packageOf(path)) ? undefined : { path, external: true };
        const target = resolve(dirname(importer), path);
        const known = [target, `${target}.ts`, `${target}.tsx`].some((candidate) => own.has(candidate));
        return known ? undefined : { path, external: true };
      });
    },
  };
}

/** The top-level rules of a style sheet, each with its selector or at-rule. */
function topLevelRules(sheet: string): Array<{ prelude: string; text: string }> {
  const rules: Array<{ prelude: string; text: string }> = [];
  const text = sheet.replace(/\/\*[\s\S]*?\*\//g, '');
  let depth = 0;
  let start = 0;
  for (let at = 0; at < text.length; at++) {
    if (text[at] === '{') depth++;
    if (text[at] === '}' && --depth === 0) {
      const rule = text.slice(start, at + 1).trim();
      rules.push({ prelude: rule.slice(0, rule.indexOf('{')).trim(), text: rule });
      start = at + 1;
    }
  }
  return rules;
}

const stored = (body: string) => brotliCompressSync(Buffer.from(body), { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

export interface FeatureCost {
  name: string;
  served: number;
  stored: number;
}

export async function featureCosts(): Promise<FeatureCost[]> {
  const sheet = readFileSync(resolve(uiDir, 'assets/style.css'), 'utf8');
  const costs: FeatureCost[] = [];
  for (const feature of FEATURES) {
    const script = await build({
      stdin: { contents: feature.files.map((file) => `export * from './${file}';`).join('\n'), resolveDir: uiDir, loader: 'ts' },
      bundle: true,
      minify: true,
      write: false,
      format: 'esm',
      target: 'es2022',
      jsx: 'transform',
      jsxFactory: 'h',
      jsxFragment: 'Fragment',
      plugins: [onlyFeature(feature)],
      logLevel: 'silent',
    });
    const rules = topLevelRules(sheet).filter((rule) => feature.css.test(rule.prelude));
    const style = (await transform(rules.map((rule) => rule.text).join('\n'), { loader: 'css', minify: true })).code;
    const body = script.outputFiles[0].text + style;
    costs.push({ name: feature.name, served: Buffer.byteLength(body), stored: stored(body) });
  }
  return costs;
}
