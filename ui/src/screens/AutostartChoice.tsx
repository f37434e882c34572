import { useEffect, useState } from 'preact/hooks';
import { autostart } from '../bridge';
import { messageOf } from '../errorText';

/**
 * "Start Lucidra when I sign in": the host's autostart entry, read when the screen shows and
 * written on each change. A refusal or failure is shown and the box keeps the host's state.
 */
export function AutostartChoice() {
  // null until the host has answered; the box cannot be changed before.
  const [enabled, setEnabled] = useState<boolean | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  useEffect(() => {
    let gone = false;
    autostart.isEnabled().then(
      (answer) => !gone && setEnabled(answer === true),
      (failure) => !gone && setError(messageOf(failure) || 'The start-up setting could not be read'),
    );
    return () => {
      gone = true;
    };
  }, []);

  const choose = async (next: boolean) => {
    setBusy(true);
    setError('');
    try {
      await autostart.set(next);
      setEnabled(next);
    } catch (failure) {
      setError(messageOf(failure) || 'The start-up setting could not be changed');
    } finally {
      setBusy(false);
    }
  };

  return (
    <section class="section">
      <h2 class="section-heading">Startup</h2>
      <label class="check-row">
        <input
          type="checkbox"
          checked={enabled === true}
          disabled={enabled === null || busy}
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
