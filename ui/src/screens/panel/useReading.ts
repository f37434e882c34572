import { useEffect, useRef, useState } from 'preact/hooks';
import type { PageReading } from '../../speech/pageReading';
import type { ReadingState } from '../../speech/reader';
import { readingLanguage } from '../../speech/voices';
import type { ReadAloudStore } from '../../stores/readAloudStore';

// Listen's code loads on the first press; until then nothing reads and nothing is marked.

let loaded: PageReading | null = null;
let loading: Promise<PageReading> | null = null;
const onLoad = new Set<() => void>();

export function loadReading(settings: ReadAloudStore): Promise<PageReading> {
  loading ??= import('../../speech/pageReading').then(({ startPageReading }) => {
    loaded = startPageReading(settings, readingLanguage());
    onLoad.forEach((tell) => tell());
    return loaded;
  });
  loading.catch(() => {
    loading = null;
  });
  return loading;
}

/** Calls `tell` with the page's reading once it has loaded, at once when it has. */
export function whenReadingLoaded(tell: (reading: PageReading) => void): void {
  if (loaded) return tell(loaded);
  const once = () => {
    onLoad.delete(once);
    tell(loaded!);
  };
  onLoad.add(once);
}

/** The page's reader, once loaded. */
export const loadedReading = (): PageReading | null => loaded;

/** The page's reading and its state, drawn again at each change; null before the first Listen. */
export function useReading(): { reading: PageReading | null; state: ReadingState | null } {
  const [, redraw] = useState(0);
  useEffect(() => {
    let unsubscribe = () => undefined as void;
    const attach = () => {
      unsubscribe = loaded!.reader.store.subscribe(() => redraw((count) => count + 1));
      redraw((count) => count + 1);
    };
    if (loaded) attach();
    else onLoad.add(attach);
    return () => {
      onLoad.delete(attach);
      unsubscribe();
    };
  }, []);
  return { reading: loaded, state: loaded?.reader.store.getState() ?? null };
}

/** Whether `owner`'s text is being read, with a ref for the element that shows it, kept marked. */
export function useReadingMarks<E extends Element>(owner: string) {
  const { reading, state } = useReading();
  const shown = useRef<E>(null);
  const isOwners = (now: ReadingState | null) => now !== null && now.owner === owner && now.status !== 'idle';
  useEffect(() => {
    // Effects run after the paint: the reading may have moved on or ended since this drawing.
    const now = reading?.reader.store.getState() ?? null;
    if (isOwners(now) && shown.current) reading!.markReading(shown.current, now!);
  });
  return { active: isOwners(state), shown };
}
