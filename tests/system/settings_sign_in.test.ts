// A sign-in link while the settings window is open: only the panel's page hears it, so the
// single-use sign-in token is exchanged once, the panel is signed in, and the settings window
// shows no sign-in error.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay, type Display } from './harness/display.ts';
import { waitFor } from './harness/processes.ts';
import { Program } from './harness/program.ts';
import { exchangedTokens, signInToken } from './harness/service.ts';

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

// Every page load starts with the welcome screen; past it, a signed-out page shows the sign-in screen.
async function pastWelcome(): Promise<void> {
  await waitFor('the welcome screen', () => page<boolean>('return [...document.querySelectorAll("button")].some((b) => b.textContent.includes("Open Lucidra Now"))'));
  await page('[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Open Lucidra Now")).click()');
}

test('with the settings window open, one sign-in link makes one token exchange and signs the panel in', async () => {
  const [panel] = await program.driver.windowHandles();
  await pastWelcome();
  await program.openSettings();
  const [settings] = (await program.driver.windowHandles()).filter((handle) => handle !== panel);
  // The settings page has started (its listeners asked for) and shows the sign-in screen, where
  // a failed exchange would show its error.
  await pastWelcome();
  await waitFor('the sign-in screen in the settings window', () => page<boolean>('return !!document.querySelector(".signin")'));

  const token = await signInToken('settings-open@example.com');
  const second = await program.launchAgain([`lucidra://auth/callback?token=${token}`]);
  assert.equal(second.code, 0, second.output);

  await program.driver.switchTo(panel);
  await waitFor('the panel signed in', () =>
    page<boolean>('return document.querySelector("[data-testid=usage]")?.textContent === "0 of 5 free simplifications used"'),
  );
  // A second exchange would follow the first at once; give it time to show.
  await new Promise((resolve) => setTimeout(resolve, 1500));
  assert.deepEqual(await exchangedTokens(), [token]);

  await program.driver.switchTo(settings);
  assert.equal(await page<string | null>('return document.querySelector(".signin-error")?.textContent ?? null'), null);
});
