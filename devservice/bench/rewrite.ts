// Measures how long one rewrite of a 2000-character text takes (the longest text the API accepts).
import { performance } from 'node:perf_hooks';
import { rewrite } from '../src/rewrite/index.ts';
import { styleFor } from '../src/rewrite/style.ts';

const paragraph =
  'In order to utilize the new portal, it is necessary that you accomplish the registration ' +
  'in the month of May, and a number of fields are very important; the system will not accept ' +
  'forms that are incomplete, which means you cannot proceed until every field is filled. ';
const text = paragraph.repeat(Math.ceil(2000 / paragraph.length)).slice(0, 2000);
const style = styleFor('Age-Based', { maxWords: 10 });

for (let i = 0; i < 50; i += 1) rewrite(text, style); // warm up the JIT

const runs = 500;
const times: number[] = [];
for (let i = 0; i < runs; i += 1) {
  const start = performance.now();
  rewrite(text, style);
  times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
const at = (q: number) => times[Math.min(runs - 1, Math.floor(q * runs))]!.toFixed(2);
console.log(`rewrite of ${text.length} characters over ${runs} runs: median ${at(0.5)} ms, p95 ${at(0.95)} ms, max ${at(1)} ms`);
