import { useEffect, useRef } from 'preact/hooks';
import { useVoices } from '../../speech/voices';
import type { ReadAloudStore } from '../../stores/readAloudStore';
import { useServices } from '../services';
import { loadedReading, loadReading, useReading } from './useReading';

/** The key of Listen, Pause and Resume; Alt+R, Ctrl+Enter, Escape and Tab have other jobs. */
export const LISTEN_KEY = 'Alt+L';
export const NO_VOICE = 'No voice is installed for reading aloud.';

export type ListenOwner = 'input' | 'result';

async function listen(settings: ReadAloudStore, owner: ListenOwner, text: string) {
  (await loadReading(settings)).reader.listen(owner, text);
}

/**
 * Alt+L: pauses or resumes the reading under way, else reads what `target` names (the result
 * when there is one, else the text box).
 */
export function useListenKey(target: () => { owner: ListenOwner; text: string }) {
  const { readAloud } = useServices();
  const voices = useVoices();
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.repeat || !event.altKey || event.ctrlKey || event.shiftKey || event.key.toLowerCase() !== 'l') return;
      if (voices.length === 0) return;
      event.preventDefault();
      const reader = loadedReading()?.reader;
      const status = reader?.store.getState().status;
      if (status === 'speaking') reader!.pause();
      else if (status === 'paused') reader!.resume();
      else {
        const { owner, text } = target();
        if (text.trim()) void listen(readAloud, owner, text);
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  });
}

/**
 * Listen for one text: Listen, then Pause or Resume on the same button with Stop beside it.
 * Without a voice the button is off and says why.
 */
export function ListenControls({ owner, text, what }: { owner: ListenOwner; text: string; what: string }) {
  const { readAloud } = useServices();
  const voices = useVoices();
  const { state } = useReading();
  const status = state?.owner === owner ? state.status : 'idle';
  const main = useRef<HTMLButtonElement>(null);
  const stopButton = useRef<HTMLButtonElement>(null);
  // Stop goes when its reading ends; when it had the focus, the focus goes back to the button
  // beside it. Drawing happens before Stop is taken away, so the focus is still seen here.
  const stopHadFocus = useRef(false);
  if (stopButton.current !== null && document.activeElement === stopButton.current) stopHadFocus.current = true;

  // A changed text is another text: its reading ends, as it does when the text leaves.
  useEffect(() => () => loadedReading()?.reader.stopFor(owner), [text]);
  useEffect(() => {
    if (status === 'idle' && stopHadFocus.current) main.current?.focus();
    stopHadFocus.current = false;
  }, [status]);

  if (voices.length === 0) {
    const reason = `${owner}-no-voice`;
    return (
      <span class="listen">
        <button type="button" class="text-button brand" disabled aria-describedby={reason}>
          Listen
        </button>{' '}
        <span id={reason} class="listen-note">
          {NO_VOICE}
        </span>
      </span>
    );
  }

  const press = () => {
    const reader = loadedReading()?.reader;
    if (status === 'speaking') reader!.pause();
    else if (status === 'paused') reader!.resume();
    else void listen(readAloud, owner, text);
  };
  const names = { idle: ['Listen', `Listen to ${what}`], speaking: ['Pause', 'Pause reading'], paused: ['Resume', 'Resume reading'] } as const;
  const [label, name] = names[status];
  return (
    <span class="listen">
      <button type="button" ref={main} class="text-button brand" title={LISTEN_KEY} aria-label={name} disabled={!text.trim()} onClick={press}>
        {label}
      </button>
      {status !== 'idle' && (
        <>
          {' '}
          <button type="button" ref={stopButton} class="text-button brand" aria-label="Stop reading" onClick={() => loadedReading()?.reader.stop()}>
            Stop
          </button>
        </>
      )}
    </span>
  );
}
