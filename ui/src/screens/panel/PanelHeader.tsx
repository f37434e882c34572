import { currentWindow, openUrl } from '../../bridge';
import { SERVICE_ORIGIN } from '../../buildSettings';
import { AppIcon } from '../AppIcon';
import { navigate } from '../hashPath';
import { HELP_POPOVER_ID, HelpPopover } from './HelpPopover';

const SERVICE_HOME = `${SERVICE_ORIGIN}/`;
const SERVICE_HOST = new URL(SERVICE_ORIGIN).hostname;

interface Props {
  helpOpen: boolean;
  onToggleHelp(): void;
}

/** The panel's header: it moves the frameless window; its controls do not. */
export function PanelHeader({ helpOpen, onToggleHelp }: Props) {
  return (
    <header class="bar" data-drag-region>
      <button
        type="button"
        class="product-mark"
        title={`Visit ${SERVICE_HOST}`}
        onClick={() => openUrl(SERVICE_HOME).catch(() => undefined)}
      >
        <AppIcon size={16} alt="" />
        <span>Lucidra</span>
      </button>
      <div class="header-actions">
        <button type="button" class="icon-button history-button" title="History" aria-label="History" onClick={() => navigate('/history')}>
          <svg width="14" height="14" viewBox="0 0 24 24" aria-hidden="true">
            <path d="M12 7v5l3 2M3 12a9 9 0 1 0 3-6.7L3 8m0-5v5h5" />
          </svg>
        </button>
        <div class="help-anchor">
          <button
            type="button"
            class="icon-button help-button"
            title="Help"
            aria-label="Help"
            aria-expanded={helpOpen}
            aria-controls={HELP_POPOVER_ID}
            onClick={onToggleHelp}
          >
            ?
          </button>
          {helpOpen && <HelpPopover />}
        </div>
        <button
          type="button"
          class="icon-button close-panel"
          title="Close Panel"
          aria-label="Close Panel"
          onClick={() => currentWindow.hide().catch(() => undefined)}
        >
          ×
        </button>
      </div>
    </header>
  );
}
