import type { ReadAloudStore } from '../stores/readAloudStore';
import { clearMarks, markReading } from './marks';
import { createReader, type Reader } from './reader';
import { webSpeechSynthesizer } from './webSpeech';

// Listen's part that loads on the first press: the page's one reader over its speech engine,
// ended when the page is hidden or goes away.

export interface PageReading {
  reader: Reader;
  markReading: typeof markReading;
}

export function startPageReading(settings: ReadAloudStore, lang: string): PageReading {
  const speech = window.speechSynthesis;
  // Speech left over from a page that went away without a word.
  speech.cancel();
  const reader = createReader(webSpeechSynthesizer(speech), { lang, settings: () => settings.getState() });
  reader.store.subscribe((state) => {
    if (state.status === 'idle') clearMarks();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') reader.stop();
  });
  window.addEventListener('pagehide', () => reader.stop());
  return { reader, markReading };
}
