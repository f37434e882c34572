import { currentWindow } from '../bridge';
import { useCurrentShortcut } from '../shortcut/currentShortcut';
import { AppIcon } from './AppIcon';
import { useServices } from './services';

interface Props {
  seenBefore: boolean;
  onDismiss(): void;
}

/** The first screen of every page load. */
export function WelcomeScreen({ seenBefore, onDismiss }: Props) {
  const { app } = useServices();
  const shortcut = useCurrentShortcut();
  const dismiss = () => {
    app.getState().markWelcomeSeen();
    onDismiss();
  };
  const keepInTray = () => {
    dismiss();
    currentWindow.hide().catch(() => undefined);
  };

  return (
    <main class="screen centered welcome">
      <AppIcon size={64} class="welcome-icon" />
      <h1 class="welcome-title">{seenBefore ? 'Lucidra is Running' : 'Welcome to Lucidra'}</h1>
      <p class="welcome-text">
        Lucidra has been launched and is available in your <strong>system tray</strong>.
      </p>
      <ol class="box welcome-steps">
        <li>
          <span class="step-number">1</span>
          <span>
            Click the <AppIcon size={16} alt="" class="inline-icon" /> icon in your system tray to open
          </span>
        </li>
        <li>
          <span class="step-number">2</span>
          <span>
            Or press <kbd>{shortcut}</kbd> to open or close the panel
          </span>
        </li>
      </ol>
      <div class="welcome-actions">
        <button type="button" class="button primary" onClick={dismiss}>
          Open Lucidra Now
        </button>
        <button type="button" class="button secondary" onClick={keepInTray}>
          Keep in System Tray
        </button>
      </div>
      <p class="welcome-footnote">You can always open Lucidra from the system tray or with {shortcut}</p>
    </main>
  );
}
