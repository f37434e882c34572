import { beforeEach, describe, expect, it } from 'vitest';
import { readUseSelection, SELECTION_FILL_KEY, writeUseSelection } from './selectionSetting';

beforeEach(() => localStorage.clear());

describe('Use the selected text', () => {
  it.each([
    ['nothing stored', null, true],
    ['turned off', '{"state":{"useSelection":false},"version":0}', false],
    ['turned on', '{"state":{"useSelection":true},"version":0}', true],
    ['text that is not JSON', '{', true],
    ['another version', '{"state":{"useSelection":false},"version":3}', true],
  ])('%s reads as %s', (_, stored, expected) => {
    if (stored !== null) localStorage.setItem(SELECTION_FILL_KEY, stored);
    expect(readUseSelection()).toBe(expected);
  });

  it('is kept under its own key and leaves the app store entry alone', () => {
    localStorage.setItem('lucidra-store', '{"state":{"persona":"plain-english"},"version":0}');
    writeUseSelection(false);
    expect(JSON.parse(localStorage.getItem(SELECTION_FILL_KEY)!)).toEqual({ state: { useSelection: false }, version: 0 });
    expect(localStorage.getItem('lucidra-store')).toBe('{"state":{"persona":"plain-english"},"version":0}');
    expect(readUseSelection()).toBe(false);
  });

  it('storage that refuses leaves it on', () => {
    const refusing = () => {
      throw new Error('denied');
    };
    expect(readUseSelection(refusing)).toBe(true);
    expect(() => writeUseSelection(false, refusing)).not.toThrow();
  });
});
