// Splits a text into the sentences that Listen speaks one at a time, each with its place in the
// text so that the one being read can be marked where it stands.

export interface Sentence {
  /** Offset of the first character in the text (UTF-16 units, as DOM ranges count). */
  start: number;
  /** Offset just past the last character; surrounding white space is left out. */
  end: number;
  text: string;
}

// Words that end in a full stop without ending the sentence. Kept lower case, without the dot.
const ABBREVIATIONS = new Set([
  'e.g', 'i.e', 'cf', 'vs', 'approx', 'ca', 'dr', 'mr', 'mrs', 'ms', 'prof', 'st', 'jr', 'sr', 'no', 'nos', 'fig', 'vol', 'p', 'pp',
  'inc', 'ltd', 'co', 'corp', 'dept', 'est', 'jan', 'feb', 'mar', 'apr', 'jun', 'jul', 'aug', 'sep', 'sept', 'oct', 'nov', 'dec', 'a.m', 'p.m',
]);

const END_MARKS = '.!?…。！？';
const CLOSERS = `"'”’)]»`;

/** Whether the text up to `dot` (a full stop) ends in an abbreviation or an initial such as "J.". */
function endsInAbbreviation(text: string, dot: number): boolean {
  const word = /(?:^|[\s("'“‘])([\p{L}.]+)$/u.exec(text.slice(Math.max(0, dot - 12), dot))?.[1] ?? '';
  return ABBREVIATIONS.has(word.toLowerCase()) || /^\p{Lu}$/u.test(word);
}

/** Whether a sentence may end before `next`: a following word in lower case goes on with it. */
const mayStartSentence = (text: string, next: number) => !/^\s*[\p{Ll}\d,;:]/u.test(text.slice(next));

/** Sentence ends found by rule: end marks with their closing quotes, then space; and line breaks. */
function ruleEnds(text: string): number[] {
  const ends: number[] = [];
  for (let at = 0; at < text.length; at++) {
    if (text[at] === '\n') {
      ends.push(at + 1);
      continue;
    }
    if (!END_MARKS.includes(text[at])) continue;
    let next = at + 1;
    while (next < text.length && (END_MARKS.includes(text[next]) || CLOSERS.includes(text[next]))) next++;
    // "3.14", "example.com" and "?!" go on: a sentence ends only before space or the text's end.
    if (next < text.length && !/\s/.test(text[next])) continue;
    if (text[at] === '.' && endsInAbbreviation(text, at)) continue;
    if (!mayStartSentence(text, next)) continue;
    ends.push(next);
    at = next - 1;
  }
  return ends;
}

/** Sentence ends found by the engine's segmenter, less those after an abbreviation or before lower case. */
function segmenterEnds(text: string, locale: string): number[] {
  const ends: number[] = [];
  for (const { index, segment } of new Intl.Segmenter(locale, { granularity: 'sentence' }).segment(text)) {
    const end = index + segment.length;
    const body = segment.trimEnd();
    const closed = body.replace(/["'”’)\]»]+$/u, '');
    const lineBreak = segment.slice(body.length).includes('\n');
    if (!lineBreak && closed.endsWith('.') && endsInAbbreviation(text, index + closed.length - 1)) continue;
    if (!lineBreak && end < text.length && !mayStartSentence(text, end)) continue;
    ends.push(end);
  }
  return ends;
}

const hasSegmenter = () => typeof Intl === 'object' && typeof Intl.Segmenter === 'function';

/**
 * The sentences of a text in order, without the white space between them. A text with no end
 * mark is one sentence; a line break always ends one.
 */
export function splitSentences(text: string, locale = 'en', useSegmenter = hasSegmenter()): Sentence[] {
  const ends = useSegmenter ? segmenterEnds(text, locale) : ruleEnds(text);
  const sentences: Sentence[] = [];
  let start = 0;
  for (const end of [...ends, text.length]) {
    if (end <= start) continue;
    const slice = text.slice(start, end);
    const lead = slice.length - slice.trimStart().length;
    const body = slice.trim();
    if (body) sentences.push({ start: start + lead, end: start + lead + body.length, text: body });
    start = end;
  }
  return sentences;
}
