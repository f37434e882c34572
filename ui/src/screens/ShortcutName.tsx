import { useEffect } from 'preact/hooks';
import { GLOBAL_SHORTCUT } from '../buildSettings';
import { shortcutProblemText, shortcutStatus, triggerOf } from '../stores/shortcutStatus';
import { useStore } from '../stores/useStore';

/** The global shortcut as the desktop describes it. */
export function useShortcutName(): string {
  return useStore(shortcutStatus, (state) => triggerOf(state.status, GLOBAL_SHORTCUT));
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

/** The settings screen's line about the shortcut, asked of the host each time the screen shows. */
export function ShortcutSection() {
  const name = useShortcutName();
  const known = useStore(shortcutStatus, (state) => state.status !== null);
  useEffect(() => {
    void shortcutStatus.getState().refresh();
  }, []);
  return (
    <section class="section" aria-busy={!known}>
      <h2 class="section-heading">Global Shortcut</h2>
      <p class="shortcut-line">
        Open or close the panel with <kbd class="help-kbd" data-testid="shortcut-trigger">{name}</kbd>
      </p>
      <ShortcutProblem />
    </section>
  );
}
