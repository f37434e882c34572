import { useStore } from '../stores/useStore';
import { useRoutePath } from './hashPath';
import { AccountScreen } from './AccountScreen';
import { BillingScreen } from './billing/BillingScreen';
import { HistoryScreen } from './history/HistoryScreen';
import { PanelRoute } from './PanelRoute';
import { useServices } from './services';
import { SettingsScreen } from './SettingsScreen';
import { SignInScreen } from './SignInScreen';

/** The hash routes behind the sign-in gate; a path outside the table is an empty dark page. */
export function Routes() {
  const { app } = useServices();
  const isSignedIn = useStore(app, (state) => state.isSignedIn);
  const signInError = useStore(app, (state) => state.signInError);
  const path = useRoutePath();

  if (!isSignedIn) return <SignInScreen error={signInError} />;
  switch (path) {
    case '/':
      return <PanelRoute />;
    case '/settings':
      return <SettingsScreen />;
    case '/account':
      return <AccountScreen />;
    case '/billing':
      return <BillingScreen />;
    case '/history':
      return <HistoryScreen />;
    default:
      return null;
  }
}
