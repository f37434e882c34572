import { useEffect, useRef, useState } from 'preact/hooks';
import { writeClipboardText } from '../../clipboard';
import { ChangesView } from './ChangesView';
import { ReadingLevel } from './ReadingLevel';

const COPIED_FOR_MS = 2000;

/** The rewritten text, with Copy, its reading level against the original's, and the changes made. */
export function ResultCard({ original, text }: { original: string; text: string }) {
  const [copied, setCopied] = useState(false);
  const [showChanges, setShowChanges] = useState(false);
  const timers = useRef<number[]>([]);
  useEffect(() => () => timers.current.forEach((timer) => clearTimeout(timer)), []);

  // Each press starts a timer of its own: an earlier press may bring "Copy" back early.
  const copy = async () => {
    if (!(await writeClipboardText(text))) return;
    setCopied(true);
    timers.current.push(window.setTimeout(() => setCopied(false), COPIED_FOR_MS));
  };

  return (
    <section class="box result-card" aria-label="Result">
      <div class="result-header">
        <span class="label">
          Result <span class="faint">(Review and Copy or Change Persona)</span>
        </span>
        {/* Copy takes the plain rewrite, also while the changes are shown. */}
        <button type="button" class="text-button brand" onClick={copy}>
          {copied ? 'Copied!' : 'Copy'}
        </button>
      </div>
      <div class="result-tools small">
        <ReadingLevel original={original} rewrite={text} />
        <button type="button" class="text-button brand toggle" aria-pressed={showChanges} onClick={() => setShowChanges((shown) => !shown)}>
          Show changes
        </button>
      </div>
      <div class="result-text" tabIndex={0}>
        {showChanges ? <ChangesView original={original} rewrite={text} /> : text}
      </div>
    </section>
  );
}
