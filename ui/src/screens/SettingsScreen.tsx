import { currentWindow } from '../bridge';
import { APP_VERSION } from '../buildSettings';
import { useStore } from '../stores/useStore';
import { AppearanceChoice } from './settings/AppearanceChoice';
import { AutostartChoice } from './settings/AutostartChoice';
import { HistoryChoice } from './settings/HistoryChoice';
import { ReadingChoice } from './settings/ReadingChoice';
import { PersonaOptions, shownPersona } from './PersonaOptions';
import { ScreenFrame } from './ScreenFrame';
import { SelectionChoice } from './settings/SelectionChoice';
import { ShortcutChoice } from './settings/ShortcutChoice';
import { useServices } from './services';
import { usePersonaList } from './usePersonaList';

/** The "/settings" route: the default persona, starting at sign-in, and what the program is. */
export function SettingsScreen() {
  const { app, personas } = useServices();
  const persona = useStore(app, (state) => state.persona);
  const { list } = usePersonaList(personas.settings, []);

  return (
    <ScreenFrame title="Settings" action="Close" onAction={() => currentWindow.close().catch(() => undefined)}>
      <section class="section">
        <h2 class="section-heading">
          <label for="default-persona">Default Persona</label>
        </h2>
        <select
          id="default-persona"
          class="settings-select"
          value={shownPersona(list, persona)}
          onChange={(event) => app.getState().setPersona(event.currentTarget.value)}
        >
          <PersonaOptions list={list} />
        </select>
      </section>
      <ShortcutChoice />
      <SelectionChoice />
      <AutostartChoice />
      <AppearanceChoice />
      <ReadingChoice />
      <HistoryChoice />
      <section class="section">
        <h2 class="section-heading">About</h2>
        <div class="box info-box about">
          <p class="about-name">Lucidra Desktop</p>
          <p>Made by Brennoc</p>
          <p>Version {APP_VERSION}</p>
        </div>
      </section>
    </ScreenFrame>
  );
}
