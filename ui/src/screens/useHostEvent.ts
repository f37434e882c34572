import { useEffect, useRef } from 'preact/hooks';
import { listen } from '../bridge';

/**
 * Listens to a host event while the calling component is shown. A listener the host accepts
 * only after the component is gone is stopped at once; a refused one (the settings window may
 * not listen) ends without a trace.
 */
export function useHostEvent<T>(event: string, handler: (payload: T) => void): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    let stopListening: (() => void) | undefined;
    let gone = false;
    listen<T>(event, (payload) => latest.current(payload)).then(
      (unlisten) => (gone ? unlisten() : (stopListening = unlisten)),
      () => undefined,
    );
    return () => {
      gone = true;
      stopListening?.();
    };
  }, [event]);
}
