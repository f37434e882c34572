import { readingLanguage, useVoices, voicesFor } from '../../speech/voices';
import { RATES } from '../../stores/readAloudStore';
import { useStore } from '../../stores/useStore';
import { useServices } from '../services';

const DEFAULT_VOICE = '';

/** Listen's speed, 0.5× to 2×, and its voice among the engine's voices for the reading language. */
export function ReadAloudChoice() {
  const { readAloud } = useServices();
  const rate = useStore(readAloud, (state) => state.rate);
  const voice = useStore(readAloud, (state) => state.voice);
  const voices = voicesFor(useVoices(), readingLanguage());
  return (
    <>
      <p class="settings-row">
        <label for="reading-speed">Reading speed</label>
        <select
          id="reading-speed"
          class="settings-select"
          value={String(rate)}
          onChange={(event) => readAloud.getState().setRate(Number(event.currentTarget.value))}
        >
          {RATES.map((each) => (
            <option key={each} value={String(each)}>
              {each}×
            </option>
          ))}
        </select>
      </p>
      <p class="settings-row">
        <label for="reading-voice">Voice</label>
        <select
          id="reading-voice"
          class="settings-select"
          value={voice ?? DEFAULT_VOICE}
          disabled={voices.length === 0}
          onChange={(event) => readAloud.getState().setVoice(event.currentTarget.value || null)}
        >
          <option value={DEFAULT_VOICE}>{voices.length === 0 ? 'No voice installed' : 'The default voice'}</option>
          {voices.map((each) => (
            <option key={each.voiceURI} value={each.voiceURI}>
              {each.name}
            </option>
          ))}
        </select>
      </p>
    </>
  );
}
