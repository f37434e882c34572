import { useEffect, useState } from 'preact/hooks';

// The voices the page's speech engine offers. Engines fill the list late and say so with
// "voiceschanged", so the list is read again then.

/** The engine's voices for a language (its primary subtag), or every voice when none matches. */
export function voicesFor(voices: readonly SpeechSynthesisVoice[], lang: string): SpeechSynthesisVoice[] {
  const primary = lang.split('-')[0].toLowerCase();
  const matching = voices.filter((voice) => voice.lang.toLowerCase().replace('_', '-').split('-')[0] === primary);
  return matching.length > 0 ? matching : [...voices];
}

/** The language the panel reads in: the page's own. */
export const readingLanguage = () => document.documentElement.lang || 'en';

const speech = (): SpeechSynthesis | undefined => (typeof speechSynthesis === 'object' ? speechSynthesis : undefined);

/** The engine's voices, kept current; an empty list where the page has no speech synthesis. */
export function useVoices(): SpeechSynthesisVoice[] {
  const [voices, setVoices] = useState(() => speech()?.getVoices() ?? []);
  useEffect(() => {
    const engine = speech();
    if (!engine) return undefined;
    const read = () => setVoices(engine.getVoices());
    read();
    engine.addEventListener('voiceschanged', read);
    return () => engine.removeEventListener('voiceschanged', read);
  }, []);
  return voices;
}
