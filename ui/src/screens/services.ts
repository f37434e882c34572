import { createContext } from 'preact';
import { useContext } from 'preact/hooks';
import type { ServiceClient } from '../api/service';
import type { AppStore } from '../stores/appStore';
import type { ConfigStore } from '../stores/configStore';

/** The page's stores and service client, created once when the page starts. */
export interface Services {
  app: AppStore;
  config: ConfigStore;
  client: ServiceClient;
}

export const ServicesContext = createContext<Services | null>(null);

export function useServices(): Services {
  const services = useContext(ServicesContext);
  if (!services) throw new Error('ServicesContext is not provided');
  return services;
}
