import { useEffect, useState } from 'preact/hooks';
import { openUrl } from '../../bridge';
import { messageOf } from '../../errorText';
import { useStore } from '../../stores/useStore';
import { navigate } from '../hashPath';
import { ScreenFrame } from '../ScreenFrame';
import { useServices } from '../services';
import { barPercent, BILLING_FALLBACK_LIMIT, isFreePlan, planInfoOf, planTitle, type PlanInfo } from './billingFigures';

/** The "/billing" route: plan, the month's usage, and the ways to change or manage the plan. */
export function BillingScreen() {
  const { app, config, client } = useServices();
  const token = useStore(app, (state) => state.token);
  const [info, setInfo] = useState<PlanInfo | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [portalBusy, setPortalBusy] = useState(false);

  useEffect(() => {
    let gone = false;
    if (!token) {
      setLoading(false);
      return;
    }
    app.getState().refreshUsage(client.getBillingStatus, BILLING_FALLBACK_LIMIT).then(
      (status) => !gone && status && setInfo(planInfoOf(status)),
      (failure) => !gone && setError(messageOf(failure) || 'Failed to load billing'),
    ).finally(() => !gone && setLoading(false));
    return () => {
      gone = true;
    };
  }, [token]);

  const manage = async () => {
    const current = app.getState().token;
    if (!current || portalBusy) return;
    setPortalBusy(true);
    try {
      const answer = await client.openPortal(current);
      if (!answer.ok) setError(answer.error);
      else if (typeof answer.url === 'string' && answer.url !== '') openUrl(answer.url).catch(() => undefined);
    } catch {
      setError('Failed to open subscription portal');
    } finally {
      setPortalBusy(false);
    }
  };

  return (
    <ScreenFrame title="Billing" action="Back" onAction={() => navigate('/')} class="billing">
      {loading && <p class="subtitle">Loading...</p>}
      {error !== null && (
        <div class="error-box" role="alert">
          {error}
        </div>
      )}
      {info && (
        <>
          <section class="section">
            <h2 class="section-heading">Current Plan</h2>
            <div class="box info-box">
              <p class="plan-name">{planTitle(info.plan)}</p>
            </div>
          </section>
          <section class="section">
            <h2 class="section-heading">Usage This Month</h2>
            <div class="box info-box">
              <div class="usage-row">
                <span>{info.used} simplifications</span>
                <span class="muted">/ {info.limit} limit</span>
              </div>
              <div
                class="progress"
                role="progressbar"
                aria-label="Usage this month"
                aria-valuemin={0}
                aria-valuemax={100}
                aria-valuenow={Math.round(barPercent(info.used, info.limit))}
              >
                <div class="progress-fill" style={{ width: `${barPercent(info.used, info.limit)}%` }} />
              </div>
            </div>
          </section>
          <div class="billing-actions">
            <button
              type="button"
              class="button primary wide"
              onClick={() => openUrl(config.getState().pricingUrl).catch(() => undefined)}
            >
              {isFreePlan(info.plan) ? 'Upgrade Plan' : 'Change Plan'}
            </button>
            {!isFreePlan(info.plan) && (
              <button type="button" class="button secondary body-text wide" disabled={portalBusy} onClick={manage}>
                {portalBusy ? 'Loading...' : 'Manage Subscription'}
              </button>
            )}
          </div>
        </>
      )}
    </ScreenFrame>
  );
}
