import { describe, expect, it } from 'vitest';
import { speechWithAVoice, speechWithNoVoice } from './fakeSpeech';
import { account } from './service';
import { browserSuite } from './suite';

const suite = browserSuite();

const SIGNED_IN = JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 });
const COPIED = 'The first part is here. The second part follows it.';

async function panel(initScript: () => void, entries: Record<string, string> = {}) {
  suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token: await account('listen@example.com'), clipboard: COPIED, initScript, entries });
  const { page } = suite.ui;
  await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
  await expect.poll(() => page.getByRole('textbox').inputValue()).toBe(COPIED);
  return page;
}

describe('Listen', () => {
  it('is worked by keyboard alone: Listen, Pause, Resume and Stop keep the focus where the hand is', async () => {
    const page = await panel(speechWithAVoice);
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent);
    const spoken = () => page.evaluate(() => window.__speech.spoken);
    const marked = () => page.evaluate(() => [...(CSS.highlights.get('listen-sentence') ?? [])].map((range) => String(range)));
    for (let presses = 0; presses < 20 && (await focused()) !== 'Listen to your text'; presses++) await page.keyboard.press('Tab');
    expect(await focused()).toBe('Listen to your text');

    await page.keyboard.press('Enter');
    await expect.poll(spoken).toEqual(['The first part is here.']);
    expect(await focused()).toBe('Pause reading');
    // While it is read, the text shows with the sentence heard marked in place.
    await expect.poll(marked).toEqual(['The first part is here.']);

    await page.keyboard.press('Space');
    await expect.poll(focused).toBe('Resume reading');
    expect(await marked()).toEqual(['The first part is here.']);
    await page.keyboard.press('Enter');
    await expect.poll(spoken).toEqual(['The first part is here.', 'The first part is here.']);
    await page.evaluate(() => window.__speech.end());
    await expect.poll(marked).toEqual(['The second part follows it.']);

    await page.keyboard.press('Tab');
    expect(await focused()).toBe('Stop reading');
    await page.keyboard.press('Enter');
    await expect.poll(focused).toBe('Listen to your text');
    expect(await marked()).toEqual([]);
    expect(await page.getByRole('textbox').inputValue()).toBe(COPIED);
  });

  it("Alt+L starts, pauses and resumes from anywhere in the panel; the last sentence's end leaves no mark", async () => {
    const page = await panel(speechWithAVoice);
    await page.getByRole('textbox').focus();
    await page.keyboard.press('Alt+L');
    await expect.poll(() => page.getByRole('button', { name: 'Pause reading' }).count()).toBe(1);
    await page.keyboard.press('Alt+L');
    await expect.poll(() => page.getByRole('button', { name: 'Resume reading' }).count()).toBe(1);
    await page.keyboard.press('Alt+L');
    // Each sentence ends only once it is spoken: the next one starts just after the end event.
    const spokenCount = () => page.evaluate(() => window.__speech.spoken.length);
    await expect.poll(spokenCount).toBe(2);
    await page.evaluate(() => window.__speech.end());
    await expect.poll(spokenCount).toBe(3);
    await page.evaluate(() => window.__speech.end());
    await expect.poll(() => page.getByRole('button', { name: 'Listen to your text' }).count()).toBe(1);
    expect(await page.evaluate(() => window.__speech.spoken)).toEqual(['The first part is here.', 'The first part is here.', 'The second part follows it.']);
    expect(await page.evaluate(() => CSS.highlights.has('listen-sentence'))).toBe(false);
    // The help pop-over names the key.
    await page.getByRole('button', { name: 'Help' }).click();
    expect(await page.locator('.help-popover').textContent()).toContain('Listen / Pause / Resume: Alt+L');
  });

  it('reads at the speed chosen in Settings → Reading, which keeps speed and voice under a key of their own', async () => {
    suite.ui = await suite.chromium.open({ storage: SIGNED_IN, token: 'desk', hash: '/settings', initScript: speechWithAVoice });
    const settings = suite.ui.page;
    await settings.getByRole('button', { name: 'Open Lucidra Now' }).click();
    expect(await settings.getByLabel('Reading speed').inputValue()).toBe('1');
    expect(await settings.getByLabel('Voice').locator('option').allTextContents()).toEqual(['The default voice', 'Stand-in']);
    await settings.getByLabel('Reading speed').selectOption('1.5');
    await settings.getByLabel('Voice').selectOption('stand-in');
    const stored = await settings.evaluate(() => localStorage.getItem('lucidra-read-aloud'));
    expect(JSON.parse(stored!)).toEqual({ state: { rate: 1.5, voice: 'stand-in' }, version: 0 });

    // The stand-in's voice is no engine voice that an utterance could take, so the panel reads
    // with the speed alone.
    const page = await panel(speechWithAVoice, { 'lucidra-read-aloud': JSON.stringify({ state: { rate: 1.5, voice: null }, version: 0 }) });
    await page.getByRole('button', { name: 'Listen to your text' }).click();
    await expect.poll(() => page.evaluate(() => window.__speech.rates)).toEqual([1.5]);
  });

  it('with no voice installed is off and says why, and its key does nothing', async () => {
    const page = await panel(speechWithNoVoice);
    const listen = page.getByRole('button', { name: 'Listen' });
    expect(await listen.isDisabled()).toBe(true);
    const reason = await listen.getAttribute('aria-describedby');
    expect(await page.locator(`#${reason}`).textContent()).toBe('No voice is installed for reading aloud.');
    await page.getByRole('textbox').focus();
    await page.keyboard.press('Alt+L');
    expect(await page.getByRole('textbox').count()).toBe(1);
    expect(await page.getByRole('button', { name: /Pause|Stop/ }).count()).toBe(0);
  });
});
