import { useEffect } from 'preact/hooks';
import { currentWindow, openChannel, shortcuts, type ShortcutEvent } from '../bridge';
import { GLOBAL_SHORTCUT } from '../buildSettings';
import { shortcutStatus } from '../stores/shortcutStatus';

/** Shows and focuses the window when it is hidden, hides it when it is visible. */
async function toggleWindow(): Promise<void> {
  try {
    if (await currentWindow.isVisible()) {
      await currentWindow.hide();
    } else {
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

/** Registers the global shortcut while the calling component is shown. */
export function useGlobalShortcut(): void {
  useEffect(() => {
    const channel = openChannel<ShortcutEvent>((event) => {
      if (event?.state === 'Pressed') void toggleWindow();
    });
    const registered = inTurn(() => shortcuts.register([GLOBAL_SHORTCUT], channel.id)).then(
      () => true,
      (error) => {
        console.error('Failed to register global shortcut:', error);
        return false;
      },
    );
    // Either way the desktop has answered: what it bound the shortcut to, or why not.
    void registered.then(() => shortcutStatus.getState().refresh());
    return () => {
      channel.close();
      // Only what was registered is taken back.
      inTurn(async () => {
        if (await registered) await shortcuts.unregister([GLOBAL_SHORTCUT]);
      }).catch((error) => console.error('Failed to unregister global shortcut:', error));
    };
  }, []);
}
