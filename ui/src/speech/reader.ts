import { createStore } from 'zustand/vanilla';
import { splitSentences, type Sentence } from './sentences';

// Reads a text aloud one sentence at a time and says which sentence, and which word where the
// engine tells, is being read. One reading at a time in the page: a new one ends the old one.

/** One sentence handed to the synthesizer, with what it reports back. */
export interface Utterance {
  text: string;
  lang: string;
  rate: number;
  /** The chosen voice's identifier; null speaks with the engine's default voice. */
  voice: string | null;
  onEnd(): void;
  onError(): void;
  /** A word boundary: the word's offset in the utterance's text and its length when known. */
  onWord(index: number, length: number | undefined): void;
}

/** What the reader needs of a speech engine. */
export interface Synthesizer {
  speak(utterance: Utterance): void;
  /** Silences the engine; the utterance cut off may or may not report its end. */
  cancel(): void;
}

export type ReadingStatus = 'idle' | 'speaking' | 'paused';

export interface ReadingState {
  status: ReadingStatus;
  /** Who asked: the text it reads belongs to this owner ("input", "result"). */
  owner: string | null;
  text: string;
  sentences: Sentence[];
  /** The sentence being read (or to be read on Resume). */
  index: number;
  /** The word being read, as offsets in the text, when the engine reports word boundaries. */
  word: { start: number; end: number } | null;
}

export interface ReaderOptions {
  lang?: string;
  /** The speed and voice at the moment a sentence starts. */
  settings(): { rate: number; voice: string | null };
}

const IDLE: Omit<ReadingState, 'text' | 'sentences'> = { status: 'idle', owner: null, index: 0, word: null };

export type Reader = ReturnType<typeof createReader>;

export function createReader(synthesizer: Synthesizer, { lang = 'en', settings }: ReaderOptions) {
  const store = createStore<ReadingState>()(() => ({ ...IDLE, text: '', sentences: [] }));
  // Every utterance carries the turn it was spoken in; reports of an earlier turn (a sentence cut
  // off by Pause, Stop or a new Listen) change nothing.
  let turn = 0;

  const speakCurrent = () => {
    const { sentences, index } = store.getState();
    const sentence = sentences[index];
    const mine = ++turn;
    const current = () => mine === turn;
    const { rate, voice } = settings();
    synthesizer.speak({
      text: sentence.text,
      lang,
      rate,
      voice,
      onEnd: () => {
        if (!current()) return;
        if (index + 1 < store.getState().sentences.length) {
          store.setState({ index: index + 1, word: null });
          speakCurrent();
        } else {
          stop();
        }
      },
      onError: () => {
        if (current()) stop();
      },
      onWord: (at, length) => {
        if (!current()) return;
        const rest = sentence.text.slice(at);
        const size = length ?? /^[^\s]*/u.exec(rest)![0].length;
        store.setState({ word: { start: sentence.start + at, end: sentence.start + at + size } });
      },
    });
  };

  const silence = () => {
    turn++;
    synthesizer.cancel();
  };

  function stop() {
    if (store.getState().status === 'idle') return;
    silence();
    store.setState({ ...IDLE, text: '', sentences: [] });
  }

  return {
    store,
    /** Reads `text` for `owner` from its first sentence, ending any reading before it. */
    listen(owner: string, text: string) {
      stop();
      const sentences = splitSentences(text, lang);
      if (sentences.length === 0) return;
      store.setState({ status: 'speaking', owner, text, sentences, index: 0, word: null });
      speakCurrent();
    },
    /** Stops in the current sentence; Resume reads that sentence again from its start. */
    pause() {
      if (store.getState().status !== 'speaking') return;
      silence();
      store.setState({ status: 'paused', word: null });
    },
    resume() {
      if (store.getState().status !== 'paused') return;
      store.setState({ status: 'speaking' });
      speakCurrent();
    },
    stop,
    /** Ends the reading only when it belongs to `owner`. */
    stopFor(owner: string) {
      if (store.getState().owner === owner) stop();
    },
  };
}
