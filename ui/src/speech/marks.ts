import type { ReadingState } from './reader';

// Marks the sentence being read, and the word where the engine reports words, in place in the
// shown text. The marks are highlights over the text, not elements: the page's structure stays as
// it is, so a screen reader hears nothing new while Listen speaks.

export const SENTENCE_MARK = 'listen-sentence';
export const WORD_MARK = 'listen-word';

const registry = (): HighlightRegistry | undefined => (typeof CSS === 'object' && 'highlights' in CSS ? CSS.highlights : undefined);

function rangeIn(text: Text, start: number, end: number): Range {
  const range = document.createRange();
  range.setStart(text, Math.min(start, text.length));
  range.setEnd(text, Math.min(end, text.length));
  return range;
}

/** Scrolls every scrolled box around the range just enough to show it. */
function scrollIntoView(range: Range, from: Element) {
  const mark = range.getBoundingClientRect();
  for (let box: Element | null = from; box; box = box.parentElement) {
    if (box.scrollHeight <= box.clientHeight) continue;
    const frame = box.getBoundingClientRect();
    if (mark.top < frame.top) box.scrollTop -= frame.top - mark.top;
    else if (mark.bottom > frame.bottom) box.scrollTop += Math.min(mark.bottom - frame.bottom, mark.top - frame.top);
  }
}

export function clearMarks() {
  registry()?.delete(SENTENCE_MARK);
  registry()?.delete(WORD_MARK);
}

/** Marks the reading's sentence and word in `shown`, whose one text node holds the text read. */
export function markReading(shown: Element, { sentences, index, word }: ReadingState) {
  const highlights = registry();
  const text = shown.firstChild;
  const sentence = sentences[index];
  if (!highlights || !(text instanceof Text) || !sentence) return clearMarks();
  const range = rangeIn(text, sentence.start, sentence.end);
  highlights.set(SENTENCE_MARK, new Highlight(range));
  if (word) highlights.set(WORD_MARK, new Highlight(rangeIn(text, word.start, word.end)));
  else highlights.delete(WORD_MARK);
  scrollIntoView(range, shown);
}
