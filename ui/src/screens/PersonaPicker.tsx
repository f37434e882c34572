import { BUILT_IN_PERSONAS, DEFAULT_PERSONA } from '../personas/catalogue';
import { useStore } from '../stores/useStore';
import { PersonaOptions, shownPersona } from './PersonaOptions';
import { useServices } from './services';
import { usePersonaList } from './usePersonaList';

/** The panel's persona select, on the page's shared list, with the chosen persona's description. */
export function PersonaPicker() {
  const { app, personas } = useServices();
  const persona = useStore(app, (state) => state.persona);
  const { list, loading } = usePersonaList(personas.panel, BUILT_IN_PERSONAS, (loaded) => {
    // A stored choice the service does not offer falls back to the default.
    if (!loaded.some((entry) => entry.id === app.getState().persona)) app.getState().setPersona(DEFAULT_PERSONA);
  });

  const description = list.find((entry) => entry.id === persona)?.description;

  return (
    <div class="persona-picker">
      <label for="persona" class="label">
        Simplify for... <span class="faint">(Select a Persona for Simplification)</span>
      </label>
      <div class="select-wrap">
        <select
          id="persona"
          class="persona-select"
          value={shownPersona(list, persona)}
          disabled={loading}
          onChange={(event) => app.getState().setPersona(event.currentTarget.value)}
        >
          <PersonaOptions list={list} />
        </select>
        <svg class="chevron" viewBox="0 0 24 24" width="14" height="14" aria-hidden="true">
          <path d="M19 9l-7 7-7-7" />
        </svg>
      </div>
      {description && <p class="persona-description">{description}</p>}
    </div>
  );
}
