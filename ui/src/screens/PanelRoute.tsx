import { useEffect } from 'preact/hooks';
import { usageOf } from '../api/service';
import { useStore } from '../stores/useStore';
import { AppIcon } from './AppIcon';
import { useServices } from './services';
import { useGlobalShortcut } from './useGlobalShortcut';

/** The "/" route: holds the global shortcut and, for now, the panel's frame and usage line. */
export function PanelRoute() {
  const { app, client } = useServices();
  const token = useStore(app, (state) => state.token);
  const usageCount = useStore(app, (state) => state.usageCount);
  const usageLimit = useStore(app, (state) => state.usageLimit);
  useGlobalShortcut();

  useEffect(() => {
    if (!token) return;
    // A background load: failures keep the old figures (a 401 signs out inside the client).
    client.getBillingStatus(token).then(
      (status) => {
        const { used, limit } = usageOf(status, 5);
        app.getState().setUsageFromServer(used, limit);
      },
      () => undefined,
    );
  }, [token]);

  return (
    <main class="screen panel">
      {/* The host moves the window only for the pressed element itself, so its parts carry the mark too. */}
      <header class="panel-header" data-drag-region>
        <AppIcon size={20} dragRegion />
        <span class="panel-title" data-drag-region>
          Lucidra
        </span>
      </header>
      <section class="panel-body">
        {/* A stand-in line: the panel screen replaces it. */}
        <p class="muted" data-testid="usage">
          {usageCount} of {usageLimit} simplifications used this month
        </p>
      </section>
    </main>
  );
}
