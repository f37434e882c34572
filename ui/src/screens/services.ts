import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import type { ServiceClient } from '../api/service';
import type { PersonaCaches } from '../personas/personaCache';
import type { PageSession } from '../release/pageSession';
import type { AppearanceStore } from '../stores/appearanceStore';
import type { AppStore } from '../stores/appStore';
import type { ConfigStore } from '../stores/configStore';
import type { HistoryStore } from '../stores/historyStore';
import type { ReadingStore } from '../stores/readingStore';
import type { ReadAloudStore } from '../stores/readAloudStore';

/** The page's stores, service client and persona lists, created once when the page starts. */
export interface Services {
  app: AppStore;
  config: ConfigStore;
  client: ServiceClient;
  /** The page's persona lists, one for the panel's picker and one for the settings screen. */
  personas: PersonaCaches;
  /** The recent simplifications kept on this computer. */
  history: HistoryStore;
  appearance: AppearanceStore;
  /** Text size, spacing, font and the marks on hard sentences. */
  reading: ReadingStore;
  /** How Listen reads: speed and voice. */
  readAloud: ReadAloudStore;
  /** What the page came back with after the host let it go, and what it keeps for that. */
  session: PageSession;
}

export const ServicesContext = createContext<Services | null>(null);

export function useServices(): Services {
  const services = useContext(ServicesContext);
  if (!services) throw new Error('ServicesContext is not provided');
  return services;
}
