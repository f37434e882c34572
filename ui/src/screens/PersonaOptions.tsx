import type { Persona } from '../api/service';
import { groupPersonas } from '../personas/catalogue';

/** One labelled group per category in the fixed order, one option per persona. */
export function PersonaOptions({ list }: { list: readonly Persona[] }) {
  return (
    <>
      {groupPersonas(list).map((group) => (
        <optgroup key={group.category} label={group.category}>
          {group.personas.map((persona) => (
            <option key={persona.id} value={persona.id} title={persona.description}>
              {persona.name}
            </option>
          ))}
        </optgroup>
      ))}
    </>
  );
}

/**
 * The value a select can show for `persona`: the id itself when an option carries it, else the
 * first option's, as the select falls back to it (the stored choice stays as it is).
 */
export function shownPersona(list: readonly Persona[], persona: string): string {
  const offered = groupPersonas(list).flatMap((group) => group.personas);
  return offered.some((entry) => entry.id === persona) ? persona : (offered[0]?.id ?? '');
}
