import { useStore } from '../stores/useStore';
import { useRoutePath } from './hashPath';
import { PanelRoute } from './PanelRoute';
import { Placeholder } from './Placeholder';
import { useServices } from './services';
import { SignInScreen } from './SignInScreen';

/** The hash routes behind the sign-in gate; a path outside the table is an empty dark page. */
export function Routes({ signInError }: { signInError: string | null }) {
  const { app } = useServices();
  const isSignedIn = useStore(app, (state) => state.isSignedIn);
  const path = useRoutePath();

  if (!isSignedIn) return <SignInScreen error={signInError} />;
  switch (path) {
    case '/':
      return <PanelRoute />;
    case '/settings':
      return <Placeholder title="Settings" />;
    case '/account':
      return <Placeholder title="Account" />;
    case '/billing':
      return <Placeholder title="Billing" />;
    default:
      return null;
  }
}
