// The UI's state across a restart of the real program: kept in web storage, with the desktop
// token only in the protected store.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { start as startService } from '../../devservice/src/server.ts';
import { startDisplay, type Display } from './harness/display.ts';
import { makeFolders, Program } from './harness/program.ts';
import { waitFor } from './harness/processes.ts';
import { signInToken } from './harness/service.ts';

let display: Display;
let service: Awaited<ReturnType<typeof startService>>;
let program: Program | undefined;

before(async () => {
  display = await startDisplay();
  // The built UI has the development service's origin compiled in.
  service = await startService({ apiPort: 8787, releasePort: 8788 });
});

after(async () => {
  await program?.stop();
  await service?.stop();
  await display?.close();
});

const storedEntry = (p: Program) => p.driver.execute<string | null>('return localStorage.getItem("lucidra-store")');
const heading = (p: Program) => p.driver.execute<string>('return document.querySelector("h1")?.textContent ?? ""');
const pressButton = (p: Program, text: string) =>
  p.driver.execute(
    `const b = [...document.querySelectorAll('button')].find((b) => b.textContent.includes(arguments[0]));
     if (!b) throw new Error('no button ' + arguments[0]); b.click();`,
    text,
  );

test('the welcome state and the sign-in survive a restart; the token stays out of web storage', async () => {
  const folders = makeFolders();
  program = await Program.launch(display, { folders });
  assert.equal(await heading(program), 'Welcome to Lucidra');
  await pressButton(program, 'Open Lucidra Now');

  const token = await signInToken('restart@example.com');
  // The link as a second launch would relay it.
  await program.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
  await waitFor('the sign-in to complete', async () => JSON.parse((await storedEntry(program!)) ?? '{}').state?.isSignedIn === true);

  const desktopToken = (await program.call('get_token')) as { ok: true; value: string };
  assert.equal(typeof desktopToken.value, 'string');
  assert.ok(!(await storedEntry(program))!.includes(desktopToken.value), 'the token is in web storage');
  await program.stop();

  program = await Program.launch(display, { folders });
  const entry = JSON.parse((await storedEntry(program)) ?? 'null');
  assert.equal(entry.version, 0);
  assert.equal(entry.state.hasSeenWelcome, true);
  assert.equal(entry.state.isSignedIn, true);
  assert.equal(await heading(program), 'Lucidra is Running');
  await pressButton(program, 'Open Lucidra Now');
  // Signed in from the protected store: the panel, not the sign-in screen.
  await waitFor('the panel', () => program!.driver.execute<boolean>('return !!document.querySelector("[data-testid=usage]")'));
});
