import { SimplifyPanel } from './panel/SimplifyPanel';
import { useGlobalShortcut } from './useGlobalShortcut';

/** The "/" route: the panel, holding the global shortcut while it is shown. */
export function PanelRoute() {
  useGlobalShortcut();
  return <SimplifyPanel />;
}
