import type { JSX } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { emitTo, hostSettings, listen } from '../../bridge';
import { GLOBAL_SHORTCUT } from '../../buildSettings';
import { CHANGE_EVENT, CHANGED_EVENT, type ChangeAnswer } from '../../shortcut/currentShortcut';
import { shortcutOf } from '../../shortcut/shortcutText';
import { shortcutStatus, triggerOf } from '../../stores/shortcutStatus';
import { useStore } from '../../stores/useStore';
import { ShortcutProblem } from '../ShortcutName';

/** The settings section that shows the global shortcut, as chosen and as the desktop triggers it, and records a new one. */
export function ShortcutChoice() {
  const [current, setCurrent] = useState(GLOBAL_SHORTCUT);
  const [recording, setRecording] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const shown = useRef(current);
  shown.current = current;
  // The store's status, not a trigger picked inside the selector: `useStore` keeps its first selector.
  const status = useStore(shortcutStatus, (state) => state.status);
  const trigger = triggerOf(status, current);
  const known = status !== null;

  useEffect(() => {
    hostSettings.get().then((config) => setCurrent(config.shortcut), () => undefined);
    void shortcutStatus.getState().refresh();
    const stop = listen<ChangeAnswer>(CHANGED_EVENT, (answer) => {
      if ('shortcut' in answer) {
        setCurrent(answer.shortcut);
        setMessage(null);
        void shortcutStatus.getState().refresh();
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
    <section class="section" aria-busy={!known}>
      <h2 class="section-heading">Global Shortcut</h2>
      <p>
        Open / Close Panel: <kbd data-testid="shortcut-trigger">{trigger}</kbd>
      </p>
      {/* The desktop may bind another combination than the one asked for (a Wayland portal). */}
      {trigger !== current && (
        <p class="shortcut-line">
          Asked for: <kbd>{current}</kbd>
        </p>
      )}
      <button type="button" class="button secondary shortcut-record" onClick={() => setRecording(true)} onKeyDown={recording ? record : undefined}>
        {recording ? 'Press the New Shortcut...' : 'Change Shortcut'}
      </button>
      {message !== null && (
        <div class="error-box" role="alert">
          {message}
        </div>
      )}
      <ShortcutProblem />
    </section>
  );
}
