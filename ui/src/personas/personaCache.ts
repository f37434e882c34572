import type { Persona } from '../api/service';
import { personaListOf } from './catalogue';

/**
 * A page's persona list: empty when the page loads, filled by the first non-empty answer and
 * never emptied after. Showings that ask while a request is under way share it.
 */
export interface PersonaCache {
  readonly list: readonly Persona[] | null;
  /** The list once filled; null when the answer was empty, unusable or failed. */
  load(): Promise<readonly Persona[] | null>;
}

export function createPersonaCache(getPersonas: () => Promise<unknown>): PersonaCache {
  let list: readonly Persona[] | null = null;
  let pending: Promise<readonly Persona[] | null> | null = null;
  return {
    get list() {
      return list;
    },
    load() {
      if (list) return Promise.resolve(list);
      pending ??= getPersonas()
        .then(
          (answer) => {
            const usable = personaListOf(answer);
            if (usable && usable.length > 0) list = usable;
            return list;
          },
          () => null,
        )
        .finally(() => (pending = null));
      return pending;
    },
  };
}

/** The panel's picker and the settings screen keep separate lists. */
export interface PersonaCaches {
  panel: PersonaCache;
  settings: PersonaCache;
}

export function createPersonaCaches(getPersonas: () => Promise<unknown>): PersonaCaches {
  return { panel: createPersonaCache(getPersonas), settings: createPersonaCache(getPersonas) };
}
