import { createStore } from 'zustand/vanilla';
import { shortcuts, type ShortcutStatus } from '../bridge';

interface ShortcutStatusState {
  status: ShortcutStatus | null;
  /** Asks the host again; a failed question keeps what was known. */
  refresh: () => Promise<void>;
}

/**
 * What the desktop bound the global shortcut to. A desktop may give the user another
 * combination than the one the program asked for, so the screens name the shortcut as the
 * desktop describes it.
 */
export const shortcutStatus = createStore<ShortcutStatusState>()((set) => ({
  status: null,
  refresh: async () => {
    try {
      set({ status: await shortcuts.status() });
    } catch {
      // The names fall back to the accelerator itself.
    }
  },
}));

/** How the desktop triggers `accelerator`, or the accelerator itself while that is unknown. */
export function triggerOf(status: ShortcutStatus | null, accelerator: string): string {
  return status?.shortcuts.find((entry) => entry.shortcut === accelerator)?.trigger || accelerator;
}

/** The plain words for a shortcut that could not be had. */
export function shortcutProblemText(problem: string): string {
  return `The global shortcut is not available: ${problem}. Open Lucidra from its icon in the system tray.`;
}
