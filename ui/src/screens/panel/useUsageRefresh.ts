import { useEffect } from 'preact/hooks';
import { useStore } from '../../stores/useStore';
import { useServices } from '../services';

const PANEL_FALLBACK_LIMIT = 5;

/** Loads the month's usage when the panel is shown and whenever the token changes. */
export function useUsageRefresh(): void {
  const { app, client } = useServices();
  const token = useStore(app, (state) => state.token);
  useEffect(() => {
    if (!token) return;
    // A background load: failures keep the old figures (a 401 signs out inside the client).
    app.getState().refreshUsage(client.getBillingStatus, PANEL_FALLBACK_LIMIT).catch(() => undefined);
  }, [token]);
}
