import type { ReadingStore } from '../stores/readingStore';

/**
 * Puts the reading choices on the document element, where the style sheet picks them up: the
 * size zooms the whole page, Wide spacing and a font apply to every text. Called before the
 * first render, so the page never shows itself at another size first. A font's file is fetched
 * by the engine only once some text uses its family, that is, once it is chosen.
 */
export function followReading(store: ReadingStore, root: HTMLElement = document.documentElement): void {
  const apply = () => {
    const { textSize, spacing, font } = store.getState();
    root.dataset.textSize = String(textSize);
    root.dataset.spacing = spacing;
    root.dataset.font = font;
  };
  apply();
  store.subscribe(apply);
}
