import { useEffect } from 'preact/hooks';
import { listen, type WindowFocus } from '../../bridge';
import { readClipboardText } from '../../clipboard';
import { cutToLimit } from '../../text/inputLimit';

/**
 * Fills the text box from the clipboard when the panel is shown and each time its window gains
 * the focus. An empty clipboard changes nothing.
 */
export function useClipboardFill(setInputText: (text: string) => void): void {
  useEffect(() => {
    let gone = false;
    const fill = async () => {
      const text = await readClipboardText();
      if (!gone && text !== '') setInputText(cutToLimit(text));
    };
    void fill();

    let stopListening: (() => void) | undefined;
    listen<WindowFocus>('window-focus', (payload) => {
      if (payload?.focused === true) void fill();
    }).then(
      (unlisten) => (gone ? unlisten() : (stopListening = unlisten)),
      () => undefined,
    );
    return () => {
      gone = true;
      stopListening?.();
    };
  }, []);
}
