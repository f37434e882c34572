import { render } from 'preact';
import '../assets/style.css';
import { createServiceClient } from './api/service';
import { installBridge, tokenStore } from './bridge';
import { SERVICE_ORIGIN } from './buildSettings';
import { createPersonaCaches } from './personas/personaCache';
import { AppShell } from './screens/AppShell';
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

const app = createAppStore({ tokenStore });
const client = createServiceClient({ origin: SERVICE_ORIGIN, onUnauthorized: () => app.getState().clearToken() });
const config = createConfigStore(client.getConfig);
const personas = createPersonaCaches(client.getPersonas);
const history = createHistoryStore();
const readAloud = createReadAloudStore();

render(
  <ServicesContext.Provider value={{ app, config, client, personas, history, appearance, reading, readAloud }}>
    <AppShell />
  </ServicesContext.Provider>,
  document.getElementById('root')!,
);
