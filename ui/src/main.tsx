import { render } from 'preact';
import '../assets/style.css';
import { createServiceClient } from './api/service';
import { installBridge, tokenStore } from './bridge';
import { SERVICE_ORIGIN } from './buildSettings';
import { createPersonaCaches } from './personas/personaCache';
import { AppShell } from './screens/AppShell';
import { ServicesContext } from './screens/services';
import { createAppStore } from './stores/appStore';
import { createConfigStore } from './stores/configStore';

installBridge();

const app = createAppStore({ tokenStore });
const client = createServiceClient({ origin: SERVICE_ORIGIN, onUnauthorized: () => app.getState().clearToken() });
const config = createConfigStore(client.getConfig);
const personas = createPersonaCaches(client.getPersonas);

render(
  <ServicesContext.Provider value={{ app, config, client, personas }}>
    <AppShell />
  </ServicesContext.Provider>,
  document.getElementById('root')!,
);
