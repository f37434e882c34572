// The result card's reading levels and the local history, in the real program: a use shows the
// original's and the rewrite's grades, and the History screen lists it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay, type Display } from './harness/display.ts';
import { Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';
import { signInToken } from './harness/service.ts';

const TEXT = 'The committee will convene subsequently to deliberate on the aforementioned proposal.';

let display: Display;
let service: Awaited<ReturnType<typeof startService>>;
let program: Program;

before(async () => {
  display = await startDisplay();
  service = await startService({ apiPort: 8787, releasePort: 8788 });
  program = await Program.launch(display);
});

after(async () => {
  await program?.stop();
  await service?.stop();
  await display?.close();
});

const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
// WebDriver answers null for "not there yet", which waitFor would take as a value.
const textOf = async (css: string) => (await page<string | null>('return document.querySelector(arguments[0])?.textContent || null', css)) ?? undefined;

test('the result card shows both grades, and the History screen lists the use', async () => {
  await program.driver.click('button.button.primary'); // "Open Lucidra Now"
  const token = await signInToken('reading@example.com');
  await program.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
  await waitFor('the panel with the plan\'s figures', () =>
    page<boolean>('return document.querySelector("[data-testid=usage]")?.textContent === "0 of 5 free simplifications used"'),
  );

  await page(`const box = document.querySelector('textarea');
    box.value = arguments[0];
    box.dispatchEvent(new Event('input', { bubbles: true }));`, TEXT);
  await program.driver.click('button.button.primary.wide'); // Simplify
  const rewrite = await waitFor('the result', () => textOf('.result-text'));
  const grades = await waitFor('the reading levels', () => textOf('[data-testid=reading-level] [aria-hidden]'));
  const [, before, after] = /^Grade (\d+) → Grade (\d+)$/.exec(grades) ?? [];
  assert.ok(before && after, `"${grades}" gives two grades`);
  assert.ok(Number(after) < Number(before), `the rewrite (grade ${after}) reads easier than the original (grade ${before})`);

  await program.driver.click('button[aria-label="History"]');
  assert.equal(await waitFor('the History screen\'s entry', () => textOf('.history-rewrite')), rewrite);
  assert.equal(await textOf('.history-original'), TEXT);
  assert.equal(await page<number>('return document.querySelectorAll(".history-entry").length'), 1);
});
