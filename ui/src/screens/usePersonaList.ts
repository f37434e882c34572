import { useEffect, useState } from 'preact/hooks';
import type { Persona } from '../api/service';
import type { PersonaCache } from '../personas/personaCache';

/**
 * The list a persona select shows: the page's cached list, else `initial` until the first
 * request of the page has filled the cache. `loading` is true while that request runs.
 * `onFilled` runs with the list that filled the cache, also when the screen was left meanwhile.
 */
export function usePersonaList(cache: PersonaCache, initial: readonly Persona[], onFilled?: (list: readonly Persona[]) => void) {
  const [list, setList] = useState(() => cache.list ?? initial);
  const [loading, setLoading] = useState(() => cache.list === null);
  useEffect(() => {
    if (cache.list) return;
    let gone = false;
    cache.load().then((loaded) => {
      if (loaded) onFilled?.(loaded);
      if (gone) return;
      if (loaded) setList(loaded);
      setLoading(false);
    });
    return () => {
      gone = true;
    };
  }, []);
  return { list, loading };
}
