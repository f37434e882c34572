import { useEffect, useRef, useState } from 'preact/hooks';
import type { WindowFocus } from '../../bridge';
import { readClipboardText } from '../../clipboard';
import { takeShortcutSelection } from '../../selection/pendingSelection';
import { readUseSelection } from '../../selection/selectionSetting';
import { cutToLimit } from '../../text/inputLimit';
import { useHostEvent } from '../useHostEvent';

/** Where the text of the last fill came from; null when no fill put text in the box. */
export type FillSource = 'selection' | 'clipboard' | null;

/**
 * Fills the text box when the panel is shown and each time its window gains the focus: from the
 * selection that the shortcut read, if any, else from the clipboard. An empty clipboard changes
 * nothing. The source is told only while the selection may be used; `forget` drops it once the
 * user changes the text.
 */
export function useTextFill(setInputText: (text: string) => void): { source: FillSource; forget(): void } {
  const shown = useRef(true);
  const [source, setSource] = useState<FillSource>(null);
  const fill = async () => {
    const selection = await takeShortcutSelection();
    if (!shown.current) return;
    if (selection !== null) {
      setInputText(cutToLimit(selection));
      setSource('selection');
      return;
    }
    const text = await readClipboardText();
    if (!shown.current || text === '') return;
    setInputText(cutToLimit(text));
    setSource(readUseSelection() ? 'clipboard' : null);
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
  return { source, forget: () => setSource(null) };
}
