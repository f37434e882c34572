import { useEffect, useState } from 'preact/hooks';
import { handleDeepLink } from '../api/signIn';
import { runUpdateFlow } from '../api/updateFlow';
import { currentWindow, listen, updater } from '../bridge';
import { useStore } from '../stores/useStore';
import { navigate } from './hashPath';
import { Routes } from './Routes';
import { useServices } from './services';
import { UpdateScreen } from './UpdateScreen';
import { WelcomeScreen } from './WelcomeScreen';

/** Starts the page's background work and chooses the top-level screen. */
export function AppShell() {
  const { app, config, client } = useServices();
  const [showWelcome, setShowWelcome] = useState(true);
  const [updating, setUpdating] = useState(false);
  const [updateStatus, setUpdateStatus] = useState('');
  const [updateProgress, setUpdateProgress] = useState(0);
  const [signInError, setSignInError] = useState<string | null>(null);
  const hasSeenWelcome = useStore(app, (state) => state.hasSeenWelcome);

  useEffect(() => {
    void config.getState().fetchConfig();
    void runUpdateFlow(updater, {
      setUpdating,
      setStatus: setUpdateStatus,
      setProgress: setUpdateProgress,
    });

    // Refused in the settings window, where the link listener ends at once without a trace.
    let stopListening: (() => void) | undefined;
    let gone = false;
    listen<unknown>('deep-link-auth', (link) =>
      handleDeepLink(link, {
        exchangeToken: client.exchangeToken,
        setToken: (token) => app.getState().setToken(token),
        setSignInError,
        navigate,
      }),
    ).then(
      (unlisten) => (gone ? unlisten() : (stopListening = unlisten)),
      () => undefined,
    );
    return () => {
      gone = true;
      stopListening?.();
    };
  }, []);

  // A start at sign-in leaves the panel hidden: the page then goes past the welcome screen, so
  // that the panel's route holds the shortcut from the start.
  useEffect(() => {
    currentWindow.isVisible().then(
      (visible) => !visible && setShowWelcome(false),
      () => undefined,
    );
  }, []);

  // Escape hides the window, as the panel's "×" does, whichever screen is shown.
  useEffect(() => {
    const hideOnEscape = (event: KeyboardEvent) => {
      if (event.key === 'Escape' && !event.defaultPrevented) currentWindow.hide().catch(() => undefined);
    };
    window.addEventListener('keydown', hideOnEscape);
    return () => window.removeEventListener('keydown', hideOnEscape);
  }, []);

  if (updating) return <UpdateScreen status={updateStatus} progress={updateProgress} />;
  if (showWelcome) {
    return <WelcomeScreen seenBefore={hasSeenWelcome} onDismiss={() => setShowWelcome(false)} />;
  }
  return <Routes signInError={signInError} />;
}
