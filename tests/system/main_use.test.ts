// The program's main use, end to end in the real program: text copied in another program, the
// panel opened with Ctrl+Shift+A, simplified by the development service, copied back; then the
// result card's reading levels and the History screen that lists the use.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay, type Display } from './harness/display.ts';
import { Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';
import { SERVICE, signInToken } from './harness/service.ts';

const COPIED = 'The committee will convene subsequently to deliberate on the aforementioned proposal.';

let display: Display;
let service: Awaited<ReturnType<typeof startService>>;
let program: Program;

before(async () => {
  display = await startDisplay();
  // The built UI has the development service's origin compiled in.
  service = await startService({ apiPort: 8787, releasePort: 8788 });
  program = await Program.launch(display);
});

after(async () => {
  await program?.stop();
  await service?.stop();
  await display?.close();
});

const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;

async function signIn(): Promise<void> {
  const token = await signInToken('main-use@example.com');
  // The link as a second launch of the program would relay it.
  await program.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
}

test('copy → Ctrl+Shift+A → the text in the panel → Simplify → Copy → the result on the X clipboard', async () => {
  await program.driver.click('button.button.primary'); // "Open Lucidra Now"
  await signIn();
  await waitFor('the panel with the plan\'s figures', () =>
    page<boolean>('return document.querySelector("[data-testid=usage]")?.textContent === "0 of 5 free simplifications used"'),
  );
  await waitFor('the persona list', () => page<boolean>('return document.querySelectorAll("#persona option").length > 1 && !document.querySelector("#persona").disabled'));

  // Away to the tray, then text is copied in another program.
  // Clicked from the page: a driver click would wait for the hidden window to answer.
  await page('document.querySelector(\'button[aria-label="Close Panel"]\').click()');
  await waitFor('the panel to hide', async () => !(await panelVisible()));
  await program.x.setClipboard(COPIED);

  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to show', panelVisible);
  await waitFor('the copied text in the text box', () => page<boolean>('return document.querySelector("textarea").value === arguments[0]', COPIED));

  await page(`const select = document.querySelector('#persona');
    select.value = 'students';
    select.dispatchEvent(new Event('change', { bubbles: true }));`);
  await program.driver.click('button.button.primary.wide'); // Simplify
  // WebDriver answers null for "not there yet", which waitFor would take as a value.
  const result = await waitFor('the result', async () =>
    (await page<string | null>('return document.querySelector(".result-text")?.textContent || null')) ?? undefined,
  );
  assert.notEqual(result, COPIED);
  await waitFor('the usage to count the use', () =>
    page<boolean>('return document.querySelector("[data-testid=usage]").textContent === "1 of 5 free simplifications used"'),
  );

  await program.driver.click('.result-header button');
  await waitFor('"Copied!"', () => page<boolean>('return document.querySelector(".result-header button").textContent === "Copied!"'));
  assert.equal(await program.x.clipboard(), result);

  const log = (await (await fetch(`${SERVICE}/__control/log`)).json()) as Array<{ method: string; path: string; body: string }>;
  const simplify = log.filter((entry) => entry.path === '/api/simplify' && entry.method === 'POST');
  assert.deepEqual(
    simplify.map((entry) => JSON.parse(entry.body)),
    [{ text: COPIED, personaId: 'students' }],
  );

  // The shortcut closes the panel again.
  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to hide again', async () => !(await panelVisible()));
});

test('the result card shows the two grades, and the History screen lists the use', async () => {
  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to show', panelVisible);
  // WebDriver answers null for "not there yet", which waitFor would take as a value.
  const textOf = async (css: string) => (await page<string | null>('return document.querySelector(arguments[0])?.textContent || null', css)) ?? undefined;
  const rewrite = await waitFor('the result of the main use', () => textOf('.result-text'));
  const grades = await waitFor('the reading levels', () => textOf('[data-testid=reading-level] [aria-hidden]'));
  const [, before, after] = /^Grade (\d+) → Grade (\d+)$/.exec(grades) ?? [];
  assert.ok(before && after, `"${grades}" gives two grades`);
  assert.ok(Number(after) < Number(before), `the rewrite (grade ${after}) reads easier than the original (grade ${before})`);

  await program.driver.click('button[aria-label="History"]');
  assert.equal(await waitFor('the History screen\'s entry', () => textOf('.history-rewrite')), rewrite);
  assert.equal(await textOf('.history-original'), COPIED);
  assert.equal(await page<number>('return document.querySelectorAll(".history-entry").length'), 1);
});
