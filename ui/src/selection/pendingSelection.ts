import { hostSelection } from '../bridge';
import { readUseSelection } from './selectionSetting';

// The text selected in the user's window, read when the shortcut is about to show the panel and
// taken by the panel's next fill. The read comes before the panel takes the focus: on some
// desktops taking the selection means sending the copy keys to the window the user is in.

let pending: string | null = null;

/** Reads the user's selection when the setting allows; nothing selected leaves nothing pending. */
export async function readSelectionForShortcut(): Promise<void> {
  pending = null;
  if (!readUseSelection()) return;
  try {
    const text = await hostSelection.readText();
    pending = typeof text === 'string' && text !== '' ? text : null;
  } catch {
    // No selection facility here, or it failed: the clipboard fill stands.
  }
}

/** The selection waiting for the panel, once; null when the panel fills from the clipboard. */
export function takePendingSelection(): string | null {
  const text = pending;
  pending = null;
  return text;
}

/** A panel hidden again before it filled does not keep an old selection for later. */
export function dropPendingSelection(): void {
  pending = null;
}
