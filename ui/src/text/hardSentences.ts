import { sentenceSpans, type SentenceSpan } from './readingLevel';

// Which sentences of the input read hard: above grade 12 "hard", above grade 16 "very hard".

export const HARD_ABOVE = 12;
export const VERY_HARD_ABOVE = 16;

export type Hardness = 'hard' | 'very-hard';

export interface MarkedSentence extends SentenceSpan {
  mark: Hardness | null;
}

export const markOf = (grade: number | null): Hardness | null =>
  grade === null || grade <= HARD_ABOVE ? null : grade > VERY_HARD_ABOVE ? 'very-hard' : 'hard';

export interface HardSentences {
  sentences: MarkedSentence[];
  /** Sentences that have a grade. */
  graded: number;
  /** Sentences marked hard or very hard. */
  hard: number;
}

export function hardSentences(text: string): HardSentences {
  const sentences = sentenceSpans(text).map((span) => ({ ...span, mark: markOf(span.grade) }));
  return {
    sentences,
    graded: sentences.filter((sentence) => sentence.grade !== null).length,
    hard: sentences.filter((sentence) => sentence.mark !== null).length,
  };
}

/** "2 of 5 sentences are hard to read"; null when no sentence has a grade. */
export function hardSummary({ graded, hard }: HardSentences): string | null {
  if (graded === 0) return null;
  return `${hard} of ${graded} ${graded === 1 ? 'sentence is' : 'sentences are'} hard to read`;
}
