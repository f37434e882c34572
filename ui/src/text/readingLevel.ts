import { fleschKincaid } from 'flesch-kincaid';
import { syllable } from 'syllable';

// The reading level of a text as a school grade, from the counts of sentences, words and
// syllables. The formula is only meaningful for English prose, so a text it cannot grade gets
// no grade at all rather than a made-up one.

const WORD = /[A-Za-z]+(?:['’][A-Za-z]+)*/g;
// A sentence ends at its closing mark or at a line break (a heading, a list item).
const SENTENCE_END = /[.!?…]+["'”’)]*(?=\s|$)|\n+/;
const MIN_WORDS = 5;
// A sentence needs a few words; a list of single words or keywords is no prose.
const MIN_SENTENCE_WORDS = 3;
// Nearly every English text of a sentence or more holds some of these; other languages written
// in Latin letters rarely do.
const COMMON_WORDS = new Set(
  'a an the and or but of to in on at for with by from as is are was were be been it this that these those you we they he she i not no do does can will'.split(' '),
);
const MIN_COMMON_SHARE = 0.1;
// Letters outside the Latin alphabet belong to another language.
const LATIN_SHARE = 0.9;

export type ReadingCounts = { sentence: number; word: number; syllable: number };

/** The counts of an English text, or null when it is too short, not English or has no sentence. */
export function readingCounts(text: string): ReadingCounts | null {
  const letters = text.match(/\p{L}/gu) ?? [];
  if (letters.length === 0 || (text.match(/[A-Za-z]/g) ?? []).length < letters.length * LATIN_SHARE) return null;
  const words = text.match(WORD) ?? [];
  if (words.length < MIN_WORDS) return null;
  const common = words.filter((word) => COMMON_WORDS.has(word.toLowerCase())).length;
  if (common < words.length * MIN_COMMON_SHARE) return null;
  const sentences = text.split(SENTENCE_END).map((part) => (part.match(WORD) ?? []).length);
  if (!sentences.some((count) => count >= MIN_SENTENCE_WORDS)) return null;
  return {
    sentence: sentences.filter((count) => count > 0).length,
    word: words.length,
    syllable: words.reduce((total, word) => total + syllable(word), 0),
  };
}

/** The grade of counts, 1 at the least, or null when the formula gives no number. */
export function gradeOf(counts: ReadingCounts): number | null {
  const grade = fleschKincaid(counts);
  return Number.isFinite(grade) ? Math.max(1, Math.round(grade)) : null;
}

/** The grade, 1 at the least, or null when the text cannot be graded. */
export function readingGrade(text: string): number | null {
  const counts = readingCounts(text);
  return counts && gradeOf(counts);
}

export interface SentenceSpan {
  start: number;
  end: number;
  /** The grade of the sentence alone; null for one too short to grade (a heading, a list item). */
  grade: number | null;
}

/**
 * Each sentence of a text with where it stands and its own grade, or no sentences at all when
 * the text as a whole cannot be graded. A sentence ends where readingCounts ends one; its span
 * holds its closing marks but not the white space around it.
 */
export function sentenceSpans(text: string): SentenceSpan[] {
  if (!readingCounts(text)) return [];
  const spans: SentenceSpan[] = [];
  const ends = new RegExp(SENTENCE_END.source, 'g');
  let from = 0;
  const add = (to: number) => {
    const part = text.slice(from, to);
    const start = from + (part.length - part.trimStart().length);
    const end = from + part.trimEnd().length;
    const words = part.match(WORD) ?? [];
    if (words.length > 0) {
      const syllables = words.reduce((total, word) => total + syllable(word), 0);
      const grade = words.length < MIN_SENTENCE_WORDS ? null : gradeOf({ sentence: 1, word: words.length, syllable: syllables });
      spans.push({ start, end, grade });
    }
  };
  for (const match of text.matchAll(ends)) {
    add(match[0].startsWith('\n') ? match.index : match.index + match[0].length);
    from = match.index + match[0].length;
  }
  add(text.length);
  return spans;
}
