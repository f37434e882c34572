import { useEffect } from 'preact/hooks';
import { currentWindow, openChannel, shortcuts, type ShortcutEvent } from '../bridge';
import { GLOBAL_SHORTCUT } from '../config';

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

/** Registers the global shortcut while the calling component is shown. */
export function useGlobalShortcut(): void {
  useEffect(() => {
    let shown = true;
    let registered = false;
    const channel = openChannel<ShortcutEvent>((event) => {
      if (shown && event?.state === 'Pressed') void toggleWindow();
    });
    const unregister = () =>
      shortcuts.unregister([GLOBAL_SHORTCUT]).catch((error) => console.error('Failed to unregister global shortcut:', error));

    shortcuts.register([GLOBAL_SHORTCUT], channel.id).then(
      () => {
        registered = true;
        // Left before the host answered: take the registration back rather than leave it behind.
        if (!shown) void unregister();
      },
      (error) => console.error('Failed to register global shortcut:', error),
    );
    return () => {
      shown = false;
      channel.close();
      if (registered) void unregister();
    };
  }, []);
}
