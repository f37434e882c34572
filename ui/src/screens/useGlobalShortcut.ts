import { useEffect } from 'preact/hooks';
import { currentWindow, emitTo, hostSettings, listen, openChannel, shortcuts, type ShortcutEvent } from '../bridge';
import { GLOBAL_SHORTCUT } from '../buildSettings';
import { messageOf } from '../errorText';
import { dropPendingSelection, markShortcutShow, readSelectionBeforeShow } from '../selection/pendingSelection';
import { CHANGE_EVENT, CHANGED_EVENT, shortcutStore, type ChangeAnswer } from '../shortcut/currentShortcut';
import { shortcutStatus } from '../stores/shortcutStatus';

/**
 * Shows and focuses the window when it is hidden, with the user's selection read first where the
 * desktop needs that; hides it when it is visible. A press that the host has shown the window for
 * already (this page loaded again for it) leaves only the focus, which brings the fill.
 */
async function toggleWindow(shown: boolean): Promise<void> {
  try {
    if (shown) {
      markShortcutShow();
      await currentWindow.setFocus();
    } else if (await currentWindow.isVisible()) {
      dropPendingSelection();
      await currentWindow.hide();
    } else {
      await readSelectionBeforeShow();
      await currentWindow.show();
      await currentWindow.setFocus();
    }
  } catch {
    // Showing and hiding only serve comfort; a refusal changes nothing.
  }
}

// Every register and unregister of the page waits for the one before, so that the host sees
// them in order: a route left before the host confirmed its registration and shown again must
// not have its new registration undone by the old one's late unregister, nor refused as taken.
let hostCalls: Promise<unknown> = Promise.resolve();
function inTurn<T>(call: () => Promise<T>): Promise<T> {
  const result = hostCalls.then(call);
  hostCalls = result.catch(() => undefined);
  return result;
}

/**
 * Registers the user's global shortcut (the one saved in the host settings, else the default)
 * while the calling component is shown, and changes it when the settings page asks.
 */
export function useGlobalShortcut(): void {
  useEffect(() => {
    const channel = openChannel<ShortcutEvent>((event) => {
      if (event?.state === 'Pressed') void toggleWindow(event.shown === true);
    });
    let held: string | null = null;

    const register = async (wanted: string) => {
      await shortcuts.register([wanted], channel.id);
      held = wanted;
      shortcutStore.setState({ shortcut: wanted, held: true });
    };
    void inTurn(async () => {
      const saved = await hostSettings.get().then((config) => config.shortcut, () => GLOBAL_SHORTCUT);
      try {
        await register(saved);
      } catch (error) {
        console.error('Failed to register global shortcut:', error);
        if (saved !== GLOBAL_SHORTCUT) await register(GLOBAL_SHORTCUT).catch(() => undefined);
      }
      // Either way the desktop has answered: what it bound the shortcut to, or why not.
      void shortcutStatus.getState().refresh();
    });

    // The new one is saved only once it is registered; until then the old one stays.
    const change = async (wanted: string): Promise<ChangeAnswer> => {
      try {
        if (wanted !== held) {
          const previous = held;
          await shortcuts.register([wanted], channel.id);
          held = wanted;
          if (previous) await shortcuts.unregister([previous]).catch(() => undefined);
          await hostSettings.save({ ...(await hostSettings.get()), shortcut: wanted });
          shortcutStore.setState({ shortcut: wanted, held: true });
          void shortcutStatus.getState().refresh();
        }
        return { shortcut: wanted };
      } catch (error) {
        return { error: messageOf(error) || 'The shortcut could not be changed' };
      }
    };
    const stopListening = listen<{ shortcut?: unknown }>(CHANGE_EVENT, (request) => {
      if (typeof request?.shortcut !== 'string') return;
      const wanted = request.shortcut;
      void inTurn(async () => emitTo('settings', CHANGED_EVENT, await change(wanted)).catch(() => undefined));
    }).catch(() => () => undefined);

    return () => {
      channel.close();
      void stopListening.then((stop) => stop());
      // Only what was registered is taken back.
      inTurn(async () => {
        if (held) await shortcuts.unregister([held]);
      }).catch((error) => console.error('Failed to unregister global shortcut:', error));
    };
  }, []);
}
