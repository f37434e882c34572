import { useEffect, useRef } from 'preact/hooks';

/**
 * Puts the element's scroll place back to `initial`, and hands it to `keep` each time the page is
 * hidden (it cannot change while hidden). The place is put back again when the page is next
 * shown, since parts that load later (the result's reading levels) may have made room for it.
 */
export function useKeptScroll<E extends HTMLElement>(initial: number, keep: (scrollTop: number) => void) {
  const element = useRef<E>(null);
  useEffect(() => {
    let restore = initial > 0;
    const put = () => {
      if (restore && element.current) element.current.scrollTop = initial;
    };
    put();
    const follow = () => {
      if (!element.current) return;
      if (document.visibilityState === 'hidden') {
        keep(element.current.scrollTop);
      } else {
        put();
        restore = false;
      }
    };
    document.addEventListener('visibilitychange', follow);
    return () => document.removeEventListener('visibilitychange', follow);
  }, []);
  return element;
}
