import type { RefObject } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';
import type { HardSentences } from '../../text/hardSentences';

/**
 * The hard sentences drawn behind the text box: the same text, invisible, laid out in the box's
 * own inner size and scrolled with it, with each hard sentence under a mark. A hard sentence
 * gets one line under it and a very hard one two, so the marks do not rest on colour alone.
 */
export function HardSentenceMarks({ text, found, box }: { text: string; found: HardSentences; box: RefObject<HTMLTextAreaElement> }) {
  const backdrop = useRef<HTMLDivElement>(null);

  useLayoutEffect(() => {
    const area = box.current;
    const behind = backdrop.current;
    if (!area || !behind) return undefined;
    const follow = () => {
      behind.style.width = `${area.clientWidth}px`;
      behind.style.height = `${area.clientHeight}px`;
      behind.scrollTop = area.scrollTop;
    };
    follow();
    area.addEventListener('scroll', follow);
    const resized = typeof ResizeObserver === 'function' ? new ResizeObserver(follow) : null;
    resized?.observe(area);
    return () => {
      area.removeEventListener('scroll', follow);
      resized?.disconnect();
    };
  });

  const parts = [];
  let at = 0;
  for (const sentence of found.sentences) {
    if (!sentence.mark) continue;
    parts.push(text.slice(at, sentence.start));
    parts.push(
      <mark key={sentence.start} class={`hard-mark ${sentence.mark}`} data-grade={sentence.grade ?? undefined}>
        {text.slice(sentence.start, sentence.end)}
      </mark>,
    );
    at = sentence.end;
  }
  // A final line break needs a character after it to take up its line, as it does in the box.
  parts.push(`${text.slice(at)}\u200b`);

  return (
    <div ref={backdrop} class="input-box hard-backdrop" aria-hidden="true">
      {parts}
    </div>
  );
}
