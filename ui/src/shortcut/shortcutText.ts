/** The key press the shortcut recorder sees. */
export interface KeyPress {
  key: string;
  code: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

export const NOT_A_SHORTCUT = 'A shortcut needs Ctrl, Alt or Super with a letter, a digit, a function key or Space.';

const MODIFIER_KEYS = new Set(['Control', 'Alt', 'Shift', 'Meta', 'Super', 'OS', 'AltGraph']);
const NAMED: Record<string, string> = { ' ': 'Space', Home: 'Home', End: 'End', Insert: 'Insert', PageUp: 'PageUp', PageDown: 'PageDown' };

function keyName(press: KeyPress): string | null {
  if (/^[a-z]$/i.test(press.key)) return press.key.toUpperCase();
  const digit = /^Digit(\d)$/.exec(press.code);
  if (digit) return digit[1];
  if (/^F([1-9]|1[0-2])$/.test(press.key)) return press.key;
  return NAMED[press.key] ?? null;
}

/**
 * The accelerator text of a press ("Ctrl+Shift+K"), null while only modifiers are down, or
 * an error text for a press that cannot be a shortcut.
 */
export function shortcutOf(press: KeyPress): { text: string } | { error: string } | null {
  if (MODIFIER_KEYS.has(press.key)) return null;
  const key = keyName(press);
  if (!key || !(press.ctrlKey || press.altKey || press.metaKey)) return { error: NOT_A_SHORTCUT };
  const parts = [press.ctrlKey && 'Ctrl', press.altKey && 'Alt', press.shiftKey && 'Shift', press.metaKey && 'Super', key];
  return { text: parts.filter(Boolean).join('+') };
}
