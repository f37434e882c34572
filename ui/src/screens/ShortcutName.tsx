import { useCurrentShortcut } from '../shortcut/currentShortcut';
import { shortcutProblemText, shortcutStatus, triggerOf } from '../stores/shortcutStatus';
import { useStore } from '../stores/useStore';

/** The user's global shortcut as the desktop describes it. */
export function useShortcutName(): string {
  const current = useCurrentShortcut();
  return triggerOf(useStore(shortcutStatus, (state) => state.status), current);
}

/** Why there is no global shortcut, and how to open the panel without it; nothing while there is one. */
export function ShortcutProblem() {
  const problem = useStore(shortcutStatus, (state) => state.status?.problem ?? null);
  if (!problem) return null;
  return (
    <div class="error-box shortcut-problem" role="status">
      {shortcutProblemText(problem)}
    </div>
  );
}
