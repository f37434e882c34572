import { useEffect, useRef } from 'preact/hooks';
import type { WindowFocus } from '../../bridge';
import { readClipboardText } from '../../clipboard';
import { cutToLimit } from '../../text/inputLimit';
import { useHostEvent } from '../useHostEvent';

/**
 * Fills the text box from the clipboard when the panel is shown and each time its window gains
 * the focus. An empty clipboard changes nothing.
 */
export function useClipboardFill(setInputText: (text: string) => void): void {
  const shown = useRef(true);
  const fill = async () => {
    const text = await readClipboardText();
    if (shown.current && text !== '') setInputText(cutToLimit(text));
  };
  useEffect(() => {
    void fill();
    return () => {
      shown.current = false;
    };
  }, []);
  useHostEvent<WindowFocus>('window-focus', (payload) => {
    if (payload?.focused === true) void fill();
  });
}
