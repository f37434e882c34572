import { useEffect, useRef, useState } from 'preact/hooks';
import { currentWindow, pasteBack } from '../../bridge';
import { writeClipboardText } from '../../clipboard';
import { messageOf } from '../../errorText';
import { LazyChangesView } from './features';
import { ListenControls } from './ListenControls';
import { ReadingLevel } from './ReadingLevel';
import { useReadingMarks } from './useReading';

const COPIED_FOR_MS = 2000;
/** The key of Replace; Ctrl+Enter, Escape and Tab have other jobs. */
export const REPLACE_KEY = 'Alt+R';

/** The rewritten text, with Copy, Replace and Listen, its reading level against the original's, and the changes made. */
export function ResultCard({ original, text }: { original: string; text: string }) {
  const [copied, setCopied] = useState(false);
  const [showChanges, setShowChanges] = useState(false);
  const [replaceError, setReplaceError] = useState<string | null>(null);
  const timers = useRef<number[]>([]);
  const { active: reading, shown } = useReadingMarks<HTMLDivElement>('result');
  useEffect(() => () => timers.current.forEach((timer) => clearTimeout(timer)), []);

  // Each press starts a timer of its own: an earlier press may bring "Copy" back early.
  const copy = async () => {
    if (!(await writeClipboardText(text))) return;
    setCopied(true);
    timers.current.push(window.setTimeout(() => setCopied(false), COPIED_FOR_MS));
  };

  // The host hides the panel first; when the paste fails the panel comes back to say why.
  const replace = async () => {
    setReplaceError(null);
    try {
      await pasteBack(text);
    } catch (failure) {
      setReplaceError(messageOf(failure) || 'Replace failed');
      await currentWindow.show().catch(() => undefined);
      await currentWindow.setFocus().catch(() => undefined);
    }
  };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!event.repeat && event.altKey && !event.ctrlKey && !event.shiftKey && event.key.toLowerCase() === 'r') {
        event.preventDefault();
        void replace();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [text]);

  return (
    <section class="box result-card" aria-label="Result">
      <div class="result-header">
        <span class="label">
          Result <span class="faint">(Review and Copy or Change Persona)</span>
        </span>
        {/* Copy and Replace take the plain rewrite, also while the changes are shown. */}
        <span>
          <button type="button" class="text-button brand" onClick={copy}>
            {copied ? 'Copied!' : 'Copy'}
          </button>{' '}
          <button type="button" class="text-button brand replace-button" title={REPLACE_KEY} onClick={() => void replace()}>
            Replace
          </button>{' '}
          <ListenControls owner="result" text={text} what="the result" />
        </span>
      </div>
      <div class="result-tools small">
        <ReadingLevel original={original} rewrite={text} />
        <button type="button" class="text-button brand toggle" aria-pressed={showChanges} onClick={() => setShowChanges((shown) => !shown)}>
          Show changes
        </button>
      </div>
      {/* While it is read, the plain rewrite is shown, so that the marks fall on the words heard. */}
      <div class="result-text" tabIndex={0} ref={shown}>
        {showChanges && !reading ? <LazyChangesView original={original} rewrite={text} /> : text}
      </div>
      {replaceError !== null && (
        <div class="error-box replace-error" role="alert">
          {replaceError}
        </div>
      )}
    </section>
  );
}
