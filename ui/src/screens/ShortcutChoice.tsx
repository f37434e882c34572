import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { emitTo, hostSettings, listen } from '../bridge';
import { GLOBAL_SHORTCUT } from '../buildSettings';
import { CHANGE_EVENT, CHANGED_EVENT, type ChangeAnswer } from '../shortcut/currentShortcut';
import { shortcutOf } from '../shortcut/shortcutText';

/** The settings section that shows the global shortcut and records a new one. */
export function ShortcutChoice() {
  const [current, setCurrent] = useState(GLOBAL_SHORTCUT);
  const [recording, setRecording] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const shown = useRef(current);
  shown.current = current;

  useEffect(() => {
    hostSettings.get().then((config) => setCurrent(config.shortcut), () => undefined);
    const stop = listen<ChangeAnswer>(CHANGED_EVENT, (answer) => {
      if ('shortcut' in answer) {
        setCurrent(answer.shortcut);
        setMessage(null);
      } else {
        setMessage(`${answer.error}. Your shortcut stays ${shown.current}.`);
      }
    }).catch(() => () => undefined);
    return () => void stop.then((unlisten) => unlisten());
  }, []);

  const record = (event: JSX.TargetedKeyboardEvent<HTMLButtonElement>) => {
    event.preventDefault();
    const pressed = shortcutOf(event);
    if (!pressed) return;
    setRecording(false);
    if ('error' in pressed) return setMessage(`${pressed.error} Your shortcut stays ${current}.`);
    setMessage(null);
    emitTo('main', CHANGE_EVENT, { shortcut: pressed.text }).catch(() => setMessage(`The panel could not be reached. Your shortcut stays ${current}.`));
  };

  return (
    <section class="section">
      <h2 class="section-heading">Shortcut</h2>
      <p>
        Open / Close Panel: <kbd data-testid="current-shortcut">{current}</kbd>
      </p>
      <button type="button" class="button secondary shortcut-record" onClick={() => setRecording(true)} onKeyDown={recording ? record : undefined}>
        {recording ? 'Press the New Shortcut...' : 'Change Shortcut'}
      </button>
      {message !== null && (
        <div class="error-box" role="alert">
          {message}
        </div>
      )}
    </section>
  );
}
