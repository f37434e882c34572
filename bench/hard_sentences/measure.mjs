// Time to grade and mark every sentence of a 2000-character text, as the panel does on each
// edit: the grading module bundled as the page gets it, then run once per keystroke of the last
// sentence being typed.
import { createRequire } from 'node:module';
import path from 'node:path';

const ui = path.resolve(import.meta.dirname, '../../ui');
const { build } = createRequire(path.join(ui, 'package.json'))('esbuild');
const bundle = await build({
  entryPoints: [path.join(ui, 'src/text/grading.ts')],
  bundle: true,
  format: 'esm',
  write: false,
  minify: true,
});
const { hardSentences } = await import(`data:text/javascript;base64,${Buffer.from(bundle.outputFiles[0].text).toString('base64')}`);

const SENTENCES = [
  'The department will review the application and notify the applicant of its decision within thirty days.',
  'The cat sat on the mat.',
  'Residents are encouraged to participate in the consultation regarding the proposed development.',
  'We went home after lunch.',
  'Notwithstanding the aforementioned considerations, the municipality determined that comprehensive rehabilitation was necessary.',
];
let text = '';
for (let i = 0; text.length < 2000; i++) text += `${SENTENCES[i % SENTENCES.length]} `;
text = text.slice(0, 2000);

const rounds = Number(process.argv[2] ?? 5);
const times = [];
for (let round = 0; round < rounds; round++) {
  for (let end = text.length - 200; end <= text.length; end++) {
    const start = performance.now();
    hardSentences(text.slice(0, end));
    times.push(performance.now() - start);
  }
}
times.sort((a, b) => a - b);
const at = (share) => times[Math.min(times.length - 1, Math.floor(share * times.length))].toFixed(2);
console.log(`${text.length} characters, ${hardSentences(text).sentences.length} sentences, ${times.length} edits`);
console.log(`per edit: median ${at(0.5)} ms, 95th percentile ${at(0.95)} ms, slowest ${times.at(-1).toFixed(2)} ms`);
