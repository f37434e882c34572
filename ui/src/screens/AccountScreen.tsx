import { openUrl } from '../bridge';
import { navigate } from './hashPath';
import { ScreenFrame } from './ScreenFrame';
import { useServices } from './services';

/** The "/account" route: the hosted account pages and sign-out. */
export function AccountScreen() {
  const { app, config } = useServices();
  return (
    <ScreenFrame title="Account" action="Back" onAction={() => navigate('/')} class="account">
      <div class="stack account-body">
        <div class="account-heading">
          <h2 class="account-title">Account</h2>
          <p class="subtitle">Manage your account settings in the browser.</p>
        </div>
        <div class="account-actions">
          <button
            type="button"
            class="button secondary body-text"
            onClick={() => openUrl(config.getState().accountUrl).catch(() => undefined)}
          >
            Manage Account
          </button>
          <button type="button" class="button destructive" onClick={() => app.getState().clearToken()}>
            Sign Out
          </button>
        </div>
      </div>
    </ScreenFrame>
  );
}
