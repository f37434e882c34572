import { hostClipboard } from './bridge';

// Clipboard text through the shell's facility first and the web view's own clipboard second.

/** The clipboard's text, or empty text when neither way can read any. */
export async function readClipboardText(): Promise<string> {
  try {
    const text = await hostClipboard.readText();
    if (typeof text === 'string') return text;
  } catch {
    // No text on the clipboard, or the facility refused: the web view's clipboard may still read.
  }
  try {
    return await navigator.clipboard.readText();
  } catch {
    return '';
  }
}

/** Writes text to the clipboard; true when either way took it. */
export async function writeClipboardText(text: string): Promise<boolean> {
  try {
    await hostClipboard.writeText(text);
    return true;
  } catch {
    // Fall through to the web view's clipboard.
  }
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
