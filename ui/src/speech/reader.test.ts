import { beforeEach, describe, expect, it } from 'vitest';
import { createReader, type Reader, type Synthesizer, type Utterance } from './reader';

const TEXT = 'First one here. Second one there. Third one last.';

/** A synthesizer that speaks nothing: the test ends, breaks off and reports words as the engine would. */
function fakeSynthesizer() {
  const spoken: Utterance[] = [];
  let cancels = 0;
  const synthesizer: Synthesizer = {
    speak: (utterance) => spoken.push(utterance),
    cancel: () => {
      cancels++;
      // Some engines report the end of an utterance cut off, some an error, some nothing.
      spoken.at(-1)?.onEnd();
      spoken.at(-1)?.onError();
    },
  };
  return { synthesizer, spoken, cancels: () => cancels, current: () => spoken.at(-1)! };
}

describe('the reader', () => {
  let fake: ReturnType<typeof fakeSynthesizer>;
  let reader: Reader;
  let settings: { rate: number; voice: string | null };
  const state = () => reader.store.getState();
  const texts = () => fake.spoken.map((utterance) => utterance.text);

  beforeEach(() => {
    fake = fakeSynthesizer();
    settings = { rate: 1, voice: null };
    reader = createReader(fake.synthesizer, { lang: 'en-GB', settings: () => settings });
  });

  it('speaks one utterance per sentence, in order, marking each, and ends with no mark', () => {
    reader.listen('result', TEXT);
    const marked: string[] = [];
    reader.store.subscribe(({ status, sentences, index }) => status !== 'idle' && marked.push(sentences[index].text));
    expect(state()).toMatchObject({ status: 'speaking', owner: 'result', index: 0 });
    fake.current().onEnd();
    fake.current().onEnd();
    expect(texts()).toEqual(['First one here.', 'Second one there.', 'Third one last.']);
    expect(marked).toEqual(['Second one there.', 'Third one last.']);
    fake.current().onEnd();
    expect(state()).toMatchObject({ status: 'idle', owner: null, sentences: [], word: null });
    expect(fake.spoken).toHaveLength(3);
  });

  it('speaks with the speed, voice and language of the moment each sentence starts', () => {
    reader.listen('input', TEXT);
    settings = { rate: 1.5, voice: 'voice-b' };
    fake.current().onEnd();
    expect(fake.spoken.map(({ rate, voice, lang }) => [rate, voice, lang])).toEqual([
      [1, null, 'en-GB'],
      [1.5, 'voice-b', 'en-GB'],
    ]);
  });

  it('pauses in a sentence and resumes at that sentence\'s start; reports of the cut-off one change nothing', () => {
    reader.listen('result', TEXT);
    fake.current().onEnd();
    const cutOff = fake.current();
    reader.pause();
    expect(state()).toMatchObject({ status: 'paused', index: 1 });
    cutOff.onEnd();
    cutOff.onError();
    expect(state()).toMatchObject({ status: 'paused', index: 1 });
    reader.resume();
    expect(state()).toMatchObject({ status: 'speaking', index: 1 });
    expect(texts()).toEqual(['First one here.', 'Second one there.', 'Second one there.']);
  });

  it.each([
    ['Stop', (r: Reader) => r.stop()],
    ['the panel hiding, which stops its owner', (r: Reader) => r.stopFor('result')],
  ])('%s ends the reading in the middle and silences the engine', (_, end) => {
    reader.listen('result', TEXT);
    fake.current().onEnd();
    end(reader);
    expect(state().status).toBe('idle');
    expect(fake.cancels()).toBe(1);
    fake.current().onEnd();
    expect(fake.spoken).toHaveLength(2);
  });

  it('a text change ends only the reading of its own owner', () => {
    reader.listen('result', TEXT);
    reader.stopFor('input');
    expect(state()).toMatchObject({ status: 'speaking', owner: 'result' });
    reader.stopFor('result');
    expect(state().status).toBe('idle');
  });

  it('a new Listen during another ends the first and reads the new text from its start', () => {
    reader.listen('input', TEXT);
    const first = fake.current();
    reader.listen('result', 'Plain words. More words.');
    first.onEnd();
    expect(state()).toMatchObject({ status: 'speaking', owner: 'result', index: 0 });
    expect(texts()).toEqual(['First one here.', 'Plain words.']);
  });

  it('also ends a paused reading, and reads from the paused sentence on no other', () => {
    reader.listen('input', TEXT);
    reader.pause();
    reader.listen('result', 'Plain words.');
    reader.resume();
    expect(texts()).toEqual(['First one here.', 'Plain words.']);
  });

  it('marks the word the engine reports, with or without its length, and clears it at the next sentence', () => {
    reader.listen('result', TEXT);
    fake.current().onEnd();
    const start = TEXT.indexOf('Second');
    fake.current().onWord(7, 3);
    expect(state().word).toEqual({ start: start + 7, end: start + 10 });
    fake.current().onWord(11, undefined);
    expect(TEXT.slice(state().word!.start, state().word!.end)).toBe('there.');
    fake.current().onEnd();
    expect(state().word).toBeNull();
  });

  it('an engine error ends the reading', () => {
    reader.listen('result', TEXT);
    fake.current().onError();
    expect(state().status).toBe('idle');
  });

  it.each([
    ['an empty text', ''],
    ['white space', ' \n '],
  ])('Listen on %s reads nothing', (_, text) => {
    reader.listen('input', text);
    expect(state().status).toBe('idle');
    expect(fake.spoken).toEqual([]);
  });

  it('Pause and Resume out of turn change nothing', () => {
    reader.resume();
    reader.pause();
    expect(state().status).toBe('idle');
    reader.listen('input', TEXT);
    reader.resume();
    expect(fake.spoken).toHaveLength(1);
  });
});
