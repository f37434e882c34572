import { render } from 'preact';
import '../assets/style.css';
import { createServiceClient } from './api/service';
import { installBridge, setPageBusy, tokenStore } from './bridge';
import { SERVICE_ORIGIN } from './buildSettings';
import { createPersonaCaches } from './personas/personaCache';
import { createBusyReport } from './release/busyReport';
import { runEffectsAtOnceWhileHidden } from './release/effectsWhileHidden';
import { followPage, startPageSession } from './release/pageSession';
import { AppShell } from './screens/AppShell';
import { whenReadingLoaded } from './screens/panel/useReading';
import { ServicesContext } from './screens/services';
import { createAppearanceStore } from './stores/appearanceStore';
import { createAppStore } from './stores/appStore';
import { createConfigStore } from './stores/configStore';
import { createHistoryStore } from './stores/historyStore';
import { createReadingStore } from './stores/readingStore';
import { createReadAloudStore } from './stores/readAloudStore';
import { followAppearance } from './theme/followAppearance';
import { followReading } from './theme/followReading';

// First of all, before anything is drawn: the chosen theme, text size, spacing and font.
const appearance = createAppearanceStore();
followAppearance(appearance);
const reading = createReadingStore();
followReading(reading);
installBridge();
runEffectsAtOnceWhileHidden();
// Before the router starts: a page that comes back puts its route back first.
const session = startPageSession();

const app = createAppStore({ tokenStore });
followPage(session, app);
const busy = createBusyReport(setPageBusy);
whenReadingLoaded(({ reader }) => reader.store.subscribe((state) => busy.setReading(state.status === 'speaking')));
const client = createServiceClient({
  origin: SERVICE_ORIGIN,
  onUnauthorized: () => app.getState().clearToken(),
  fetch: (input, init) => busy.during(() => window.fetch(input, init)),
});
const config = createConfigStore(client.getConfig);
const personas = createPersonaCaches(client.getPersonas);
const history = createHistoryStore();
const readAloud = createReadAloudStore();

render(
  <ServicesContext.Provider value={{ app, config, client, personas, history, appearance, reading, readAloud, session }}>
    <AppShell />
  </ServicesContext.Provider>,
  document.getElementById('root')!,
);
