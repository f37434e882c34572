import { WHERE_TEXT_GOES } from '../whereTextGoes';
import { useShortcutName } from '../ShortcutName';
import { LISTEN_KEY } from './ListenControls';
import { REPLACE_KEY } from './ResultCard';

export const HELP_POPOVER_ID = 'help-popover';

/**
 * How to use the panel, hanging below the header's "?" button. With large text it scrolls in
 * itself, so the keyboard can reach it too.
 */
export function HelpPopover() {
  const shortcut = useShortcutName();
  return (
    <div id={HELP_POPOVER_ID} class="help-popover small" role="region" aria-label="How To Use" tabIndex={0}>
      <p class="help-heading">How To Use</p>
      <p>
        1. Select text to simplify and copy it to your clipboard
        <span class="help-muted"> (Ctrl+C or right-click → Copy)</span>
      </p>
      <p>2. Your clipboard text will appear in the panel automatically</p>
      <p>3. Select a persona from "Simplify for..." and click Simplify</p>
      <p>4. Review and copy your result, or change persona and simplify again</p>
      <p>
        <span class="label">Reading level:</span> the school grade a reader needs for the original and for the rewrite,
        shown for English text of a sentence or more.
      </p>
      <p>{WHERE_TEXT_GOES}</p>
      <hr />
      <p>
        <span class="label">Open / Close Panel:</span> <kbd class="help-kbd">{shortcut}</kbd>
      </p>
      <p>
        <span class="label">Replace Your Selection:</span> <kbd class="help-kbd">{REPLACE_KEY}</kbd>
      </p>
      <p>
        <span class="label">Listen / Pause / Resume:</span> <kbd class="help-kbd">{LISTEN_KEY}</kbd>
      </p>
      <p class="help-note">Default persona can be changed in Settings (system tray)</p>
    </div>
  );
}
