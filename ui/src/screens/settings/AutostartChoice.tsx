import { useEffect, useState } from 'preact/hooks';
import { autostart } from '../../bridge';
import { messageOf } from '../../errorText';

/**
 * "Start Lucidra when I sign in": the host's autostart entry, read when the screen shows and
 * written on each change. A refusal or failure is shown and the box keeps the host's state;
 * until the host has answered a read the box cannot be changed.
 */
export function AutostartChoice() {
  const [enabled, setEnabled] = useState<boolean>();
  const [error, setError] = useState('');
  const fail = (failure: unknown) => setError(messageOf(failure));

  useEffect(() => {
    autostart.isEnabled().then((answer) => setEnabled(answer === true), fail);
  }, []);

  const choose = (next: boolean) => {
    setError('');
    autostart.set(next).then(() => setEnabled(next), fail);
  };

  return (
    <section class="section" data-testid="autostart">
      <h2 class="section-heading">Startup</h2>
      <label class="check-row">
        <input
          type="checkbox"
          checked={enabled === true}
          disabled={enabled === undefined}
          onChange={(event) => choose(event.currentTarget.checked)}
        />
        Start Lucidra when I sign in
      </label>
      {error && (
        <div class="error-box" role="alert">
          {error}
        </div>
      )}
    </section>
  );
}
