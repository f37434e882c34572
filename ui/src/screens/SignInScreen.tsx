import { signInAddress } from '../api/signIn';
import { currentWindow, openUrl } from '../bridge';
import { useServices } from './services';

/** Starts the browser sign-in; shows the last sign-in error of this page, if any. */
export function SignInScreen({ error }: { error: string | null }) {
  const { config } = useServices();

  const signIn = async () => {
    try {
      await currentWindow.hide();
    } catch {
      return;
    }
    const { signInUrl, callbackUrl } = config.getState();
    openUrl(signInAddress(signInUrl, callbackUrl)).catch(() => undefined);
  };

  return (
    <main class="screen signin">
      <div class="top-bar" data-drag-region>
        <button type="button" class="close-button" aria-label="Close" onClick={() => currentWindow.hide().catch(() => undefined)}>
          ×
        </button>
      </div>
      <div class="stack">
        <div class="signin-heading">
          <h1 class="title">Lucidra Desktop</h1>
          <p class="subtitle">Sign in with your Lucidra account to get started.</p>
        </div>
        <button type="button" class="button primary signin-button" onClick={signIn}>
          Sign In with Browser
        </button>
        <p class="signin-note">
          This will open your default browser. After signing in, you'll be redirected back to the app automatically.
        </p>
        {error !== null && (
          <p class="signin-error" role="alert">
            {error}
          </p>
        )}
      </div>
    </main>
  );
}
