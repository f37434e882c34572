// Replaces wordy phrases with their plain alternatives from retext-simplify's phrase list.
import { retext } from 'retext';
import retextSimplify from 'retext-simplify';

// Phrases whose removal (the list's only advice for them) would break the sentence around them,
// e.g. "There is a form" must not become "a form".
const UNSAFE_TO_REMOVE = [
  'it is', 'there is', 'there are', 'type', 'the use of', 'be advised', 'overall',
];

// Where the list's first alternative reads badly in most sentences, the one to use instead
// (always one of the list's own alternatives).
const PREFERRED: Record<string, string> = {
  proceed: 'go ahead',
  additional: 'extra',
  require: 'need',
  subsequent: 'later',
  submit: 'send',
  maximum: 'most',
};

// The list writes some advice as the word itself ("aforementioned": ["remove"]) rather than as an
// empty list of alternatives; that word is an instruction, never text to put in the sentence.
const ADVICE_WORDS = new Set(['remove']);

function removalOnly(expected: string[]): boolean {
  return expected.length === 0 || expected.every((alternative) => ADVICE_WORDS.has(alternative));
}

const processor = retext().use(retextSimplify, { ignore: UNSAFE_TO_REMOVE }).freeze();

interface Edit {
  start: number;
  end: number;
  replacement: string;
}

export function replaceWordyPhrases(text: string): string {
  const file = processor.processSync(text);
  const edits: Edit[] = [];
  for (const message of file.messages) {
    const start = message.place && 'start' in message.place ? message.place.start.offset : undefined;
    const end = message.place && 'end' in message.place ? message.place.end.offset : undefined;
    if (start === undefined || end === undefined) continue;
    const expected = (message.expected ?? []) as string[];
    const actual = text.slice(start, end);
    const preferred = PREFERRED[actual.toLowerCase()];
    const choice = removalOnly(expected) ? '' : preferred !== undefined && expected.includes(preferred) ? preferred : expected[0] ?? '';
    edits.push({ start, end, replacement: matchCase(actual, choice) });
  }
  return applyEdits(text, edits);
}

function matchCase(original: string, replacement: string): string {
  if (replacement === '') return replacement;
  if (original.length > 1 && original === original.toUpperCase() && /[A-Z]/.test(original)) {
    return replacement.toUpperCase();
  }
  if (/^[A-Z]/.test(original)) return replacement[0]!.toUpperCase() + replacement.slice(1);
  return replacement;
}

// Applies non-overlapping edits left to right; a removal also takes one neighbouring space.
function applyEdits(text: string, edits: Edit[]): string {
  edits.sort((a, b) => a.start - b.start || b.end - a.end);
  let out = '';
  let cursor = 0;
  for (const edit of edits) {
    if (edit.start < cursor) continue;
    let { start, end } = edit;
    if (edit.replacement === '') {
      if (text[end] === ' ') end += 1;
      else if (start > cursor && text[start - 1] === ' ') start -= 1;
    }
    out += text.slice(cursor, start) + edit.replacement;
    cursor = end;
  }
  return out + text.slice(cursor);
}
