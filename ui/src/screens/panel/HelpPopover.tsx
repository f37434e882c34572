import { useCurrentShortcut } from '../../shortcut/currentShortcut';
import { REPLACE_KEY } from './ResultCard';

export const HELP_POPOVER_ID = 'help-popover';

/** How to use the panel, hanging below the header's "?" button. */
export function HelpPopover() {
  const shortcut = useCurrentShortcut();
  return (
    <div id={HELP_POPOVER_ID} class="help-popover small">
      <p class="help-heading">How To Use</p>
      <p>
        1. Select text to simplify and copy it to your clipboard
        <span class="help-muted"> (Ctrl+C or right-click → Copy)</span>
      </p>
      <p>2. Your clipboard text will appear in the panel automatically</p>
      <p>3. Select a persona from "Simplify for..." and click Simplify</p>
      <p>4. Review and copy your result, or change persona and simplify again</p>
      <hr />
      <p>
        <span class="label">Open / Close Panel:</span> <kbd class="help-kbd">{shortcut}</kbd>
      </p>
      <p>
        <span class="label">Replace Your Selection:</span> <kbd class="help-kbd">{REPLACE_KEY}</kbd>
      </p>
      <p class="help-note">Default persona can be changed in Settings (system tray)</p>
    </div>
  );
}
