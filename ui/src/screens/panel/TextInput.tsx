import type { JSX } from 'preact';
import { counterTone, cutToLimit, INPUT_LIMIT, textState } from '../../text/inputLimit';
import type { FillSource } from './useTextFill';

interface Props {
  text: string;
  /** Where the filled text came from, told in a line under the label. */
  source: FillSource;
  showClear: boolean;
  onText(text: string): void;
  onClear(): void;
  /** Ctrl+Enter in the text box. */
  onSubmit(): void;
}

/** The label row, the text box and the counter row. */
export function TextInput({ text, source, showClear, onText, onClear, onSubmit }: Props) {
  const { overLimit, tooShort } = textState(text);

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
        {showClear && (
          <button type="button" class="text-button clear-button" onClick={onClear}>
            Clear
          </button>
        )}
      </div>
      {source !== null && (
        <p class="fill-source small muted">{source === 'selection' ? 'From your selection' : 'From the clipboard'}</p>
      )}
      <textarea
        id="input-text"
        class="input-box"
        rows={5}
        value={text}
        placeholder="Copy text and open the panel..."
        aria-describedby="input-counter"
        onInput={edit}
        onKeyDown={keyDown}
      />
      <div class="counter-row small">
        <span>
          {tooShort && <span class="warning">Minimum 10 characters required</span>}
          {overLimit && <span class="error-text">Exceeds {INPUT_LIMIT} character limit</span>}
        </span>
        <span id="input-counter" class={`counter ${counterTone(text.length)}`}>
          {text.length} / {INPUT_LIMIT}
        </span>
      </div>
    </div>
  );
}
