import { useEffect, useRef } from 'preact/hooks';

const USER_MOVES = ['wheel', 'keydown', 'pointerdown', 'touchstart'] as const;

/**
 * Puts the element's scroll place back to `initial`, and hands it to `keep` each time the page is
 * hidden (it cannot change while hidden). Parts that load later (the result's reading levels) make
 * room for the place only then, so it is put back as the content grows, until it holds with the
 * page shown or the user moves.
 */
export function useKeptScroll<E extends HTMLElement>(initial: number, keep: (scrollTop: number) => void) {
  const element = useRef<E>(null);
  useEffect(() => {
    const body = element.current;
    if (!body) return;
    let restoring = initial > 0;
    const grows = new ResizeObserver(() => put());
    const stop = () => {
      restoring = false;
      grows.disconnect();
    };
    const put = () => {
      if (!restoring) return;
      body.scrollTop = initial;
      if (document.visibilityState === 'visible' && body.scrollTop === initial) stop();
    };
    if (restoring) for (const child of Array.from(body.children)) grows.observe(child);
    put();
    const follow = () => (document.visibilityState === 'hidden' ? keep(body.scrollTop) : put());
    document.addEventListener('visibilitychange', follow);
    for (const move of USER_MOVES) body.addEventListener(move, stop, { passive: true });
    return () => {
      stop();
      document.removeEventListener('visibilitychange', follow);
      for (const move of USER_MOVES) body.removeEventListener(move, stop);
    };
  }, []);
  return element;
}
