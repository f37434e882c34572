import { openUrl } from '../../bridge';
import { useStore } from '../../stores/useStore';
import { useServices } from '../services';

/** The month's usage, with the way to a bigger plan once there is usage. */
export function UsageLines() {
  const { app, config } = useServices();
  const usageCount = useStore(app, (state) => state.usageCount);
  const usageLimit = useStore(app, (state) => state.usageLimit);
  const upgrade = () => openUrl(config.getState().pricingUrl).catch(() => undefined);

  return (
    <div class="usage small">
      <p data-testid="usage">
        {usageCount} of {usageLimit} free simplifications used
      </p>
      {usageCount >= usageLimit ? (
        <p class="limit-line warning">
          Limit reached —{' '}
          <button type="button" class="text-button underlined" onClick={upgrade}>
            upgrade your plan
          </button>
        </p>
      ) : (
        usageCount > 0 && (
          <p class="limit-line">
            <button type="button" class="text-button brand" onClick={upgrade}>
              Need more? Upgrade
            </button>
          </p>
        )
      )}
    </div>
  );
}
