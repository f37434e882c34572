import type { Synthesizer } from './reader';

// The page's own speech synthesis as the reader's synthesizer: WebKitGTK's built-in voices on
// Linux, the system's voices in WebView2 on Windows.

export function webSpeechSynthesizer(speech: SpeechSynthesis = window.speechSynthesis): Synthesizer {
  return {
    speak({ text, lang, rate, voice, onEnd, onError, onWord }) {
      const utterance = new SpeechSynthesisUtterance(text);
      utterance.lang = lang;
      utterance.rate = rate;
      const chosen = voice === null ? undefined : speech.getVoices().find((each) => each.voiceURI === voice);
      // A voice that is no longer installed leaves the engine's default.
      if (chosen) utterance.voice = chosen;
      // The next sentence is spoken after the engine has finished with this one: WebKitGTK's
      // synthesizer starts an utterance spoken from within the end event but never ends it.
      utterance.onend = () => setTimeout(onEnd, 0);
      utterance.onerror = onError;
      utterance.onboundary = (event) => {
        if (event.name === 'word') onWord(event.charIndex, event.charLength || undefined);
      };
      speech.speak(utterance);
    },
    cancel: () => speech.cancel(),
  };
}
