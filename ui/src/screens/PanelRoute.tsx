import { SimplifyPanel } from './panel/SimplifyPanel';
import { ShortcutProblem } from './ShortcutName';
import { useGlobalShortcut } from './useGlobalShortcut';

/** The "/" route: the panel, holding the global shortcut while it is shown. */
export function PanelRoute() {
  useGlobalShortcut();
  return (
    <>
      <ShortcutProblem />
      <SimplifyPanel />
    </>
  );
}
