// Listen in the real program: the web view's own speech synthesis reads a three-sentence result
// one utterance per sentence, each sentence marked while it is heard; Stop and hiding the panel
// end the reading.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay, type Display } from './harness/display.ts';
import { Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';
import { SERVICE, signInToken } from './harness/service.ts';

const SENTENCES = ['The cat sat down on the mat by the door.', 'The mat was warm from the sun all day.', 'Then the cat went to sleep there.'];
const COPIED = 'The feline positioned itself upon the mat, whereupon it experienced considerable warmth.';

let display: Display;
let service: Awaited<ReturnType<typeof startService>>;
let program: Program;

const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;

/** What the page's engine was asked and what it reported, with the marked sentence sampled alongside. */
interface Watched {
  voices: string[];
  /** Word boundaries the engine reported. */
  words: number;
  events: Array<[kind: 'speak' | 'start' | 'end', text: string]>;
  /** Every 20 ms: the marked sentence ('' for none) and the utterance heard then ('' for none). */
  samples: Array<[mark: string, heard: string]>;
}

// Watches the engine without taking its place: every utterance still reaches the real synthesizer.
const WATCH = `
  const record = (window.__listen = { voices: speechSynthesis.getVoices().map((v) => v.name + ' (' + v.lang + ')'), words: 0, events: [], samples: [] });
  let heard = '';
  const speak = speechSynthesis.speak.bind(speechSynthesis);
  speechSynthesis.speak = (utterance) => {
    record.events.push(['speak', utterance.text]);
    utterance.addEventListener('start', () => { heard = utterance.text; record.events.push(['start', utterance.text]); });
    const done = () => { if (heard === utterance.text) heard = ''; record.events.push(['end', utterance.text]); };
    utterance.addEventListener('end', done);
    utterance.addEventListener('error', done);
    utterance.addEventListener('boundary', () => record.words++);
    speak(utterance);
  };
  const mark = () => { const h = CSS.highlights.get('listen-sentence'); return h ? [...h].map(String).join('') : ''; };
  setInterval(() => record.samples.push([mark(), heard]), 20);`;

const recorded = () => page<Watched>('return window.__listen');
const startsOf = async () => (await recorded()).events.filter(([kind]) => kind === 'start').map(([, text]) => text);
const listenButton = 'button[aria-label="Listen to the result"]';

before(async () => {
  display = await startDisplay();
  // The built UI has the development service's origin compiled in.
  service = await startService({ apiPort: 8787, releasePort: 8788 });
  program = await Program.launch(display);
  await program.driver.click('button.button.primary'); // "Open Lucidra Now"
  const token = await signInToken('listen@example.com');
  await program.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
  await waitFor('the panel with the plan\'s figures', () => page<boolean>('return !!document.querySelector("[data-testid=usage]")'));
  await fetch(`${SERVICE}/__control/script`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ path: '/api/simplify', status: 200, body: { rewrittenText: SENTENCES.join(' ') } }),
  });
  await page(`const box = document.querySelector('textarea');
    box.value = arguments[0];
    box.dispatchEvent(new Event('input', { bubbles: true }));`, COPIED);
  await waitFor('Simplify to be on', () => page<boolean>('return !document.querySelector("button.button.primary.wide").disabled'));
  await program.driver.click('button.button.primary.wide');
  await waitFor('the three-sentence result', () => page<boolean>('return document.querySelector(".result-text")?.textContent === arguments[0]', SENTENCES.join(' ')));
});

after(async () => {
  await program?.stop();
  await service?.stop();
  await display?.close();
});

test('Listen speaks the three sentences in order, one utterance each, marking each while it is heard', async () => {
  await page(WATCH);
  const { voices } = await recorded();
  console.log(`voices offered by the web view: ${voices.join(', ')}`);
  assert.ok(voices.length > 0, 'the web view offers a voice');

  await program.driver.click(listenButton);
  await waitFor('Pause', () => page<boolean>('return !!document.querySelector(\'button[aria-label="Pause reading"]\')'));
  await waitFor('the reading to end', () => page<boolean>('return !!document.querySelector(arguments[0])', listenButton), 60_000);
  const { events, samples, words } = await recorded();
  console.log(`word boundaries reported by the web view: ${words}`);
  assert.deepEqual(
    events.filter(([kind]) => kind !== 'end'),
    SENTENCES.flatMap((sentence) => [['speak', sentence], ['start', sentence]]),
  );
  assert.deepEqual(events.filter(([kind]) => kind === 'end').map(([, text]) => text), SENTENCES);

  // While a sentence is heard, it is the one marked; the marks go in order and none is left.
  for (const sentence of SENTENCES) {
    const whileHeard = samples.filter(([, heard]) => heard === sentence).map(([mark]) => mark);
    assert.ok(whileHeard.length > 0, `"${sentence}" was sampled while heard`);
    assert.ok(whileHeard.includes(sentence), `"${sentence}" was marked while heard (marks seen: ${[...new Set(whileHeard)].join(' | ')})`);
  }
  const marks = samples.map(([mark]) => mark).filter((mark, at, all) => mark !== '' && mark !== all[at - 1]);
  assert.deepEqual(marks, SENTENCES);
  await waitFor('no mark left', async () => (await page<string>('return String(CSS.highlights.has("listen-sentence"))')) === 'false');
});

test('Stop in the middle ends the reading: no further sentence starts', async () => {
  await page(WATCH);
  await program.driver.click(listenButton);
  await waitFor('the first sentence to start', async () => (await startsOf()).length === 1);
  await program.driver.click('button[aria-label="Stop reading"]');
  await waitFor('Listen to come back', () => page<boolean>('return !!document.querySelector(arguments[0])', listenButton));
  await new Promise((resolve) => setTimeout(resolve, 3000));
  assert.deepEqual(await startsOf(), [SENTENCES[0]]);
  assert.equal(await page<boolean>('return CSS.highlights.has("listen-sentence")'), false);
});

test('hiding the panel ends the reading', async () => {
  await page(WATCH);
  await program.driver.click(listenButton);
  await waitFor('the first sentence to start', async () => (await startsOf()).length === 1);
  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
  await new Promise((resolve) => setTimeout(resolve, 3000));
  assert.deepEqual(await startsOf(), [SENTENCES[0]]);

  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to show', panelVisible);
  assert.equal(await page<boolean>('return !!document.querySelector(arguments[0])', listenButton), true);
  assert.equal(await page<boolean>('return CSS.highlights.has("listen-sentence")'), false);
});
