// The panel's text limits, counted in UTF-16 code units as the service counts them: a character
// outside the Basic Multilingual Plane is two units.

export const INPUT_LIMIT = 2000;
export const MIN_LENGTH = 10;
/** Above this many units the counter warns. */
export const NEAR_LIMIT = (INPUT_LIMIT * 9) / 10;

const isHighSurrogate = (unit: number) => unit >= 0xd800 && unit <= 0xdbff;

/**
 * The first `limit` units of a text. A cut that would split a surrogate pair drops its first
 * half too: a lone half is not a character and would be sent to the service as one.
 */
export function cutToLimit(text: string, limit = INPUT_LIMIT): string {
  if (text.length <= limit) return text;
  const cut = text.slice(0, limit);
  return isHighSurrogate(cut.charCodeAt(cut.length - 1)) ? cut.slice(0, -1) : cut;
}

export type CounterTone = 'error' | 'warning' | 'muted';

export function counterTone(length: number): CounterTone {
  if (length > INPUT_LIMIT) return 'error';
  if (length > NEAR_LIMIT) return 'warning';
  return 'muted';
}

export interface TextState {
  overLimit: boolean;
  tooShort: boolean;
}

export function textState(text: string): TextState {
  const length = text.length;
  return { overLimit: length > INPUT_LIMIT, tooShort: length > 0 && length < MIN_LENGTH };
}

/** Whether Simplify may send the text with the given usage figures. */
export function canSimplify(text: string, usageCount: number, usageLimit: number): boolean {
  const { overLimit, tooShort } = textState(text);
  return text.length > 0 && !overLimit && !tooShort && usageCount < usageLimit;
}
