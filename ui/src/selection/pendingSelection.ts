import { hostSelection } from '../bridge';
import { readUseSelection } from './selectionSetting';

// The text selected in the user's window, for the panel's fill after the shortcut showed it.
// The host reads it at one of two moments, as the desktop allows: before the panel is shown,
// while the user's window still has the keyboard (a read that sends it the copy keys), or once
// the panel is shown, so that showing it need not wait. The page asks at both.

let shortcutShow = false;
let readBefore: string | null = null;

async function read(moment: 'before_show' | 'shown'): Promise<string | null> {
  try {
    const text = await hostSelection.readText(moment);
    return typeof text === 'string' && text !== '' ? text : null;
  } catch {
    // No selection facility here, or it failed: the clipboard fill stands.
    return null;
  }
}

/** Called when the shortcut is about to show the panel: the read that must come first. */
export async function readSelectionBeforeShow(): Promise<void> {
  readBefore = null;
  shortcutShow = readUseSelection();
  if (shortcutShow) readBefore = await read('before_show');
}

/**
 * Called when the shortcut's press reaches the page with the panel shown for it already: only
 * the read once shown is left.
 */
export function markShortcutShow(): void {
  readBefore = null;
  shortcutShow = readUseSelection();
}

/**
 * For the fill that follows the shortcut's show, once: the selection read before the show, else
 * the one read now; null when the fill is the clipboard's (no selection, the setting off, or a
 * show that was not the shortcut's).
 */
export async function takeShortcutSelection(): Promise<string | null> {
  if (!shortcutShow) return null;
  shortcutShow = false;
  const before = readBefore;
  readBefore = null;
  return before ?? (await read('shown'));
}

/** A panel hidden again before it filled does not keep a selection for a later show. */
export function dropPendingSelection(): void {
  shortcutShow = false;
  readBefore = null;
}
