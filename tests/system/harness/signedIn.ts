// The program past its welcome screen and signed in at the development service, with the
// panel's persona list loaded, then hidden: where the tests of the main use start. Also the
// whole desk around it: a display with a window manager and the development service.
import { start as startService } from '../../../devservice/src/server.ts';
import { startDisplay, type Display } from './display.ts';
import { startWindowManager } from './otherProgram.ts';
import { waitFor } from './processes.ts';
import { Program } from './program.ts';
import { signInToken } from './service.ts';

export async function signInAndHide(program: Program, email: string): Promise<void> {
  const page = <T>(script: string) => program.driver.execute<T>(script);
  await program.driver.click('button.button.primary'); // "Open Lucidra Now"
  const token = await signInToken(email);
  await program.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
  await waitFor('the persona list', () => page<boolean>('return document.querySelectorAll("#persona option").length > 1 && !document.querySelector("#persona").disabled'));
  // Clicked from the page: a driver click would wait for the hidden window to answer.
  await page('document.querySelector(\'button[aria-label="Close Panel"]\').click()');
  await waitFor('the panel to hide', async () => (await program.x.windowsNamed('Lucidra')).length === 0);
}

export interface Desk {
  display: Display;
  program: Program;
  close(): Promise<void>;
}

// A display with a window manager, the development service and the program signed in as
// `email`, its panel hidden.
export async function startSignedInDesk(email: string): Promise<Desk> {
  const display = await startDisplay();
  const wm = await startWindowManager(display);
  const service = await startService({ apiPort: 8787, releasePort: 8788 });
  const program = await Program.launch(display);
  const close = async () => {
    await program.stop();
    await service.stop();
    await wm.close();
    await display.close();
  };
  try {
    await signInAndHide(program, email);
  } catch (error) {
    await close();
    throw error;
  }
  return { display, program, close };
}
