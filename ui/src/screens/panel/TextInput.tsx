import type { JSX } from 'preact';
import { useMemo, useRef } from 'preact/hooks';
import { counterTone, cutToLimit, INPUT_LIMIT, textState } from '../../text/inputLimit';
import { useGrading } from '../../text/useGrading';
import { HardSentenceMarks } from './HardSentenceMarks';
import { ListenControls } from './ListenControls';
import { useReadingMarks } from './useReading';
import type { FillSource } from './useTextFill';

interface Props {
  text: string;
  /** Where the filled text came from, told in a line under the label. */
  source: FillSource;
  showClear: boolean;
  /** Whether the hard sentences are marked in the box, with a line under it that counts them. */
  markHard: boolean;
  onText(text: string): void;
  onClear(): void;
  /** Ctrl+Enter in the text box. */
  onSubmit(): void;
}

/** The label row, the text box and the counter row. */
export function TextInput({ text, source, showClear, markHard, onText, onClear, onSubmit }: Props) {
  const { overLimit, tooShort } = textState(text);
  const box = useRef<HTMLTextAreaElement>(null);
  // The grading code comes on demand, once there is a text to mark.
  const grading = useGrading(markHard && text !== '');
  const found = useMemo(() => (markHard && grading ? grading.hardSentences(text) : null), [markHard, grading, text]);
  const summary = found && grading?.hardSummary(found);
  const { active: reading, shown } = useReadingMarks<HTMLDivElement>('input');

  const edit = (event: JSX.TargetedEvent<HTMLTextAreaElement>) => {
    const box = event.currentTarget;
    const kept = cutToLimit(box.value);
    // The box shows the cut text also when the stored text does not change by it.
    if (kept !== box.value) box.value = kept;
    onText(kept);
  };
  const keyDown = (event: JSX.TargetedKeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && event.ctrlKey) {
      event.preventDefault();
      onSubmit();
    }
  };

  return (
    <div>
      <div class="label-row">
        <label for="input-text" class="label">
          Clipboard Text <span class="faint">(Auto-Populated, Typed, or Pasted)</span>
        </label>
        <span>
          <ListenControls owner="input" text={text} what="your text" />{' '}
          {showClear && (
            <button type="button" class="text-button clear-button" onClick={onClear}>
              Clear
            </button>
          )}
        </span>
      </div>
      {source !== null && (
        <p class="fill-source small muted">{source === 'selection' ? 'From your selection' : 'From the clipboard'}</p>
      )}
      {/* While it is read, the text shows as it is heard, with its marks; the box comes back at the end. */}
      {reading ? (
        <div class="input-box reading-view" ref={shown} tabIndex={0}>
          {text}
        </div>
      ) : (
        <div class="input-stack">
          {found && <HardSentenceMarks text={text} found={found} box={box} />}
          <textarea
            ref={box}
            id="input-text"
            class={found ? 'input-box over-marks' : 'input-box'}
            rows={5}
            value={text}
            placeholder="Copy text and open the panel..."
            aria-describedby={summary ? 'input-counter hard-summary' : 'input-counter'}
            onInput={edit}
            onKeyDown={keyDown}
          />
        </div>
      )}
      <div class="counter-row small">
        <span>
          {tooShort && <span class="warning">Minimum 10 characters required</span>}
          {overLimit && <span class="error-text">Exceeds {INPUT_LIMIT} character limit</span>}
        </span>
        <span id="input-counter" class={`counter ${counterTone(text.length)}`}>
          {text.length} / {INPUT_LIMIT}
        </span>
      </div>
      {summary && (
        <p id="hard-summary" class="hard-summary small">
          {summary}
        </p>
      )}
    </div>
  );
}
