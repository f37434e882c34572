import { describe, expect, it } from 'vitest';
import { NOT_A_SHORTCUT, shortcutOf, type KeyPress } from './shortcutText';

const press = (key: string, code: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  code,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...mods,
});

describe('shortcutOf', () => {
  it.each([
    ['Ctrl+Shift+letter, written upper case', press('K', 'KeyK', { ctrlKey: true, shiftKey: true }), { text: 'Ctrl+Shift+K' }],
    ['the letter the layout gives, not the key position', press('k', 'KeyV', { altKey: true }), { text: 'Alt+K' }],
    ['a shifted digit by its key', press('!', 'Digit1', { ctrlKey: true, shiftKey: true }), { text: 'Ctrl+Shift+1' }],
    ['Super with a function key', press('F5', 'F5', { metaKey: true }), { text: 'Super+F5' }],
    ['modifiers in the fixed order', press(' ', 'Space', { metaKey: true, shiftKey: true, altKey: true, ctrlKey: true }), { text: 'Ctrl+Alt+Shift+Super+Space' }],
    ['only a modifier so far', press('Control', 'ControlLeft', { ctrlKey: true }), null],
    ['no modifier', press('a', 'KeyA'), { error: NOT_A_SHORTCUT }],
    ['Shift alone', press('A', 'KeyA', { shiftKey: true }), { error: NOT_A_SHORTCUT }],
    ['a key outside the list', press('Tab', 'Tab', { ctrlKey: true }), { error: NOT_A_SHORTCUT }],
  ])('%s', (_name, given, expected) => {
    expect(shortcutOf(given)).toEqual(expected);
  });
});
