import { useEffect, useState } from 'preact/hooks';
import { handleDeepLink } from '../api/signIn';
import { currentWindow } from '../bridge';
import { useStore } from '../stores/useStore';
import { navigate } from './hashPath';
import { Routes } from './Routes';
import { useServices } from './services';
import { UpdateScreen } from './UpdateScreen';
import { useHostEvent } from './useHostEvent';
import { useUpdateFlow } from './useUpdateFlow';
import { WelcomeScreen } from './WelcomeScreen';

/** Starts the page's background work and chooses the top-level screen. */
export function AppShell() {
  const { app, config, client, session } = useServices();
  // A page that comes back after the host let it go is no new start: no welcome screen, and no
  // second update check.
  const [showWelcome, setShowWelcome] = useState(!session.restored);
  const hasSeenWelcome = useStore(app, (state) => state.hasSeenWelcome);

  useEffect(() => {
    void config.getState().fetchConfig();
  }, []);
  const update = useUpdateFlow(!session.restored);
  useHostEvent<unknown>('deep-link-auth', (link) =>
    handleDeepLink(link, {
      exchangeToken: client.exchangeToken,
      setToken: (token) => app.getState().setToken(token),
      setSignInError: (message) => app.getState().setSignInError(message),
      navigate,
    }),
  );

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

  if (update.updating) return <UpdateScreen status={update.status} progress={update.progress} />;
  if (showWelcome) {
    return <WelcomeScreen seenBefore={hasSeenWelcome} onDismiss={() => setShowWelcome(false)} />;
  }
  return <Routes />;
}
