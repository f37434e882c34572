// How a rewrite is shaped for an audience: each persona category sets a default, personas refine it.
import type { Category } from '../categories.ts';
import type { Contractions } from './tone.ts';

export interface Style {
  // Sentences with more words are split where a joining word allows it.
  maxWords: number;
  sentencePerLine: boolean;
  contractions: Contractions | 'keep';
}

const BY_CATEGORY: Record<Category, Style> = {
  'Age-Based': { maxWords: 20, sentencePerLine: false, contractions: 'keep' },
  Professional: { maxWords: 22, sentencePerLine: false, contractions: 'keep' },
  Accessibility: { maxWords: 12, sentencePerLine: false, contractions: 'keep' },
  'Executive & Business': { maxWords: 16, sentencePerLine: false, contractions: 'keep' },
  Education: { maxWords: 16, sentencePerLine: false, contractions: 'keep' },
  'Personal & Everyday': { maxWords: 18, sentencePerLine: false, contractions: 'keep' },
  Specialized: { maxWords: 22, sentencePerLine: false, contractions: 'keep' },
  Tone: { maxWords: 20, sentencePerLine: false, contractions: 'keep' },
};

export function styleFor(category: Category, refinements: Partial<Style> = {}): Style {
  return { ...BY_CATEGORY[category], ...refinements };
}
