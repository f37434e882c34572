import { APPEARANCES, type Appearance } from '../../stores/appearanceStore';
import { useStore } from '../../stores/useStore';
import { useServices } from '../services';

const LABELS: Record<Appearance, string> = { dark: 'Dark', light: 'Light', system: 'Same as the system' };

/** "Appearance": the dark look, the light one, or whichever the system prefers. */
export function AppearanceChoice() {
  const { appearance } = useServices();
  const chosen = useStore(appearance, (state) => state.appearance);
  return (
    <section class="section">
      <h2 class="section-heading">
        <label for="appearance">Appearance</label>
      </h2>
      <select
        id="appearance"
        class="settings-select"
        value={chosen}
        onChange={(event) => appearance.getState().setAppearance(event.currentTarget.value as Appearance)}
      >
        {APPEARANCES.map((value) => (
          <option key={value} value={value}>
            {LABELS[value]}
          </option>
        ))}
      </select>
    </section>
  );
}
