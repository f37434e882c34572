import { useState } from 'preact/hooks';
import { readUseSelection, writeUseSelection } from '../../selection/selectionSetting';

/** "Use the selected text": on by default; off, the shortcut's panel fills from the clipboard alone. */
export function SelectionChoice() {
  const [use, setUse] = useState(readUseSelection);
  const change = (on: boolean) => {
    writeUseSelection(on);
    setUse(on);
  };
  return (
    <section class="section">
      <h2 class="section-heading">Selection</h2>
      <label class="check-row">
        <input type="checkbox" checked={use} onChange={(event) => change(event.currentTarget.checked)} />
        Use the selected text
      </label>
    </section>
  );
}
