// Stand-ins of the page's speech engine, put in place before the page's own script: one with a
// voice that speaks nothing and lets the test end each utterance, one with no voice at all.

declare global {
  interface Window {
    __speech: { spoken: string[]; rates: number[]; cancels: number; end(): void };
  }
}

export function speechWithAVoice() {
  const utterances: SpeechSynthesisUtterance[] = [];
  const voice = { name: 'Stand-in', lang: 'en-US', voiceURI: 'stand-in', default: true, localService: true };
  const engine = {
    getVoices: () => [voice],
    speak: (utterance: SpeechSynthesisUtterance) => utterances.push(utterance),
    cancel: () => window.__speech.cancels++,
    pause: () => undefined,
    resume: () => undefined,
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  };
  Object.defineProperty(window, 'speechSynthesis', { value: engine, configurable: true });
  window.__speech = {
    get spoken() {
      return utterances.map((utterance) => utterance.text);
    },
    get rates() {
      return utterances.map((utterance) => utterance.rate);
    },
    cancels: 0,
    end: () => utterances.at(-1)?.onend?.call(utterances.at(-1)!, new Event('end') as SpeechSynthesisEvent),
  };
}

export function speechWithNoVoice() {
  const engine = {
    getVoices: () => [],
    speak: () => undefined,
    cancel: () => undefined,
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  };
  Object.defineProperty(window, 'speechSynthesis', { value: engine, configurable: true });
}
