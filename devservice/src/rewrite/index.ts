// Plain-language rewriting: wordy phrases out, long sentences split, then the audience's tone.
import { replaceWordyPhrases } from './phrases.ts';
import { capitalise, lines, sentences, splitLong } from './sentences.ts';
import type { Style } from './style.ts';
import { adjustContractions } from './tone.ts';

export function rewrite(text: string, style: Style): string {
  const plain = replaceWordyPhrases(text);
  const rewritten = lines(plain).map((line) => {
    const parts = sentences(line).flatMap((sentence) => splitLong(capitalise(sentence), style.maxWords));
    return parts.join(style.sentencePerLine ? '\n' : ' ');
  });
  const joined = rewritten.join('\n');
  return style.contractions === 'keep' ? joined : adjustContractions(joined, style.contractions);
}
