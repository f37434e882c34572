import { useEffect, useRef, useState } from 'preact/hooks';
import { writeClipboardText } from '../../clipboard';

const COPIED_FOR_MS = 2000;

/** The rewritten text, with Copy. */
export function ResultCard({ text }: { text: string }) {
  const [copied, setCopied] = useState(false);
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
        <button type="button" class="text-button brand" onClick={copy}>
          {copied ? 'Copied!' : 'Copy'}
        </button>
      </div>
      <div class="result-text" tabIndex={0}>
        {text}
      </div>
    </section>
  );
}
