// Splits text into lines and sentences, and long sentences at their joining words.

const SENTENCE_END = /[.!?]+["')\]]*(?=\s|$)/g;

// The text's lines, trimmed, with runs of blank lines reduced to one.
export function lines(text: string): string[] {
  const result: string[] = [];
  for (const raw of text.trim().split(/\r?\n/)) {
    const line = raw.trim();
    if (line === '' && result[result.length - 1] === '') continue;
    result.push(line);
  }
  return result;
}

export function sentences(paragraph: string): string[] {
  const found: string[] = [];
  let start = 0;
  for (const match of paragraph.matchAll(SENTENCE_END)) {
    const end = match.index! + match[0].length;
    const sentence = paragraph.slice(start, end).trim();
    if (sentence !== '') found.push(sentence);
    start = end;
  }
  const rest = paragraph.slice(start).trim();
  if (rest !== '') found.push(rest);
  return found;
}

export function wordCount(sentence: string): number {
  return sentence.split(/\s+/).filter(Boolean).length;
}

// How the second half of a split sentence begins, by the word that joined the halves.
const JOINERS: Record<string, string> = {
  and: '',
  but: 'But',
  so: 'So',
  yet: 'Yet',
  because: 'This is because',
  which: 'This',
  while: 'Meanwhile,',
  although: 'Still,',
  however: 'However,',
};

const JOINT = /([,;])\s+/g;
const MIN_PART_WORDS = 4;

// Splits a sentence longer than maxWords at a ", and"-style joint or a semicolon nearest its
// middle, again and again, until every part fits or no joint is left.
export function splitLong(sentence: string, maxWords: number): string[] {
  if (wordCount(sentence) <= maxWords) return [sentence];
  const middle = sentence.length / 2;
  let best: { at: number; restAt: number; opening: string } | undefined;
  for (const joint of sentence.matchAll(JOINT)) {
    const at = joint.index!;
    let restAt = at + joint[0].length;
    const next = /^(\w+)\s+/.exec(sentence.slice(restAt));
    const joiner = next?.[1]!.toLowerCase();
    let opening = '';
    if (joiner !== undefined && Object.hasOwn(JOINERS, joiner)) {
      opening = JOINERS[joiner]!;
      restAt += next![0].length;
    } else if (joint[1] !== ';') {
      continue;
    }
    const first = sentence.slice(0, at);
    const rest = sentence.slice(restAt);
    if (wordCount(first) < MIN_PART_WORDS || wordCount(rest) < MIN_PART_WORDS) continue;
    if (!best || Math.abs(at - middle) < Math.abs(best.at - middle)) best = { at, restAt, opening };
  }
  if (!best) return [sentence];
  const first = sentence.slice(0, best.at) + '.';
  const rest = sentence.slice(best.restAt);
  const second = best.opening === '' ? capitalise(rest) : `${best.opening} ${rest}`;
  return [...splitLong(first, maxWords), ...splitLong(second, maxWords)];
}

export function capitalise(text: string): string {
  return text.replace(/^(["'(]*)(\p{Ll})/u, (_, lead: string, letter: string) => lead + letter.toUpperCase());
}
