// The program past its welcome screen and signed in at the development service, with the
// panel's persona list loaded, then hidden: where the tests of the main use start.
import { waitFor } from './processes.ts';
import type { Program } from './program.ts';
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
