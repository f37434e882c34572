// The program in a Wayland session: GDK on its Wayland backend in weston, the global shortcut
// through a stand-in of the desktop portal's GlobalShortcuts interface on a private session bus.
// Pages are observed with WebKitWebDriver, which reaches the program's pages through WebKit's
// automation server whichever backend GDK uses.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { start as startService } from '../../../devservice/src/server.ts';
import { Program } from '../harness/program.ts';
import { waitFor } from '../harness/processes.ts';
import { signInToken } from '../harness/service.ts';
import { copyInAnotherProgram, pasteInAnotherProgram, StandInPortal, startWayland, type WaylandSession } from '../harness/wayland.ts';

const SHORTCUT_ID = 'ctrl-shift-a';
const COPIED = 'The committee will convene subsequently to deliberate on the aforementioned proposal.';
const TRAY_HINT = 'Open Lucidra from its icon in the system tray.';

let session: WaylandSession;
let service: Awaited<ReturnType<typeof startService>>;
let portal: StandInPortal | undefined;
let program: Program | undefined;

before(async () => {
  service = await startService({ apiPort: 8787, releasePort: 8788 });
});

after(async () => {
  await service?.stop();
});

afterEach(async () => {
  await program?.stop();
  await portal?.stop();
  await session?.close();
  program = portal = undefined;
});

async function launch(portalOptions?: { decline?: boolean; trigger?: string }): Promise<Program> {
  session = await startWayland();
  if (portalOptions) portal = await StandInPortal.start(session, portalOptions);
  program = await Program.launch(session, { env: { DBUS_SESSION_BUS_ADDRESS: session.bus } });
  return program;
}

const page = <T>(script: string, ...args: unknown[]) => program!.driver.execute<T>(script, ...args);
const visible = async () => {
  const answer = await program!.call('window.is_visible');
  return answer.ok && answer.value === true;
};

// Past the welcome screen and signed in: the panel route, which registers the shortcut.
async function toThePanel(email: string): Promise<void> {
  await program!.driver.click('button.button.primary'); // "Open Lucidra Now"
  const token = await signInToken(email);
  await program!.call('event.emit', { event: 'deep-link-auth', payload: `lucidra://auth/callback?token=${token}` });
  await waitFor('the panel', () => page<boolean>('return !!document.querySelector("textarea")'));
}

const problemText = () => page<string | null>('return document.querySelector(".shortcut-problem")?.textContent ?? null');

async function settingsTrigger(): Promise<{ trigger: string; problem: string | null }> {
  await program!.openSettings();
  await program!.driver.click('button.button.primary'); // "Open Lucidra Now" in the settings window
  return waitFor('the shortcut in the settings', () =>
    page<{ trigger: string; problem: string | null } | null>(`const kbd = document.querySelector('[aria-busy=false] [data-testid=shortcut-trigger]');
      return kbd && { trigger: kbd.textContent, problem: document.querySelector('.shortcut-problem')?.textContent ?? null };`).then((v) => v ?? undefined),
  );
}

describe('with the GlobalShortcuts portal', () => {
  test('the binding asks for the user\'s shortcut with the program\'s description; the desktop\'s trigger is what the settings name', async () => {
    await launch({ trigger: 'Super+L' });
    await toThePanel('portal-bind@example.com');
    await waitFor('the binding', async () => portal!.calls().some((c) => c.call === 'BindShortcuts'));

    const calls = portal!.calls();
    // The desktop entry's name comes first, before any other call of the program.
    assert.deepEqual(calls[0], { call: 'Register', app_id: 'com.brennoc.lucidra-desktop' });
    // The portal finds the program by that name: the installed desktop entry carries it.
    assert.ok(fs.existsSync(path.resolve(import.meta.dirname, '../../../packaging/linux/com.brennoc.lucidra-desktop.desktop')));
    assert.equal(calls[1].call, 'CreateSession');
    const bind = calls[2];
    assert.equal(bind.call, 'BindShortcuts');
    assert.deepEqual(bind.shortcuts, [[SHORTCUT_ID, { description: 'Open or close the Lucidra panel', preferred_trigger: 'CTRL+SHIFT+a' }]]);
    assert.match(String(bind.session), /^\/org\/freedesktop\/portal\/desktop\/session\//);
    assert.equal(await problemText(), null);

    assert.deepEqual(await settingsTrigger(), { trigger: 'Super+L', problem: null });
  });

  test('an activation shows the panel, which takes the focus and fills itself from the clipboard; the next one hides it', async () => {
    await launch({});
    await toThePanel('portal-press@example.com');
    await waitFor('the binding', async () => portal!.calls().some((c) => c.call === 'BindShortcuts'));
    await page('document.querySelector(\'button[aria-label="Close Panel"]\').click()');
    await waitFor('the panel to hide', async () => !(await visible()));

    const other = await copyInAnotherProgram(session, COPIED);
    try {
      await portal!.press(SHORTCUT_ID);
      await waitFor('the panel to show', visible);
      await waitFor('the focus and the copied text in the text box', () =>
        page<boolean>('return document.hasFocus() && document.querySelector("textarea").value === arguments[0]', COPIED),
      );
      // Weston 10 offers no client a primary selection: the shortcut's panel says it used the clipboard.
      assert.equal(await page<string | null>('return document.querySelector(".fill-source")?.textContent ?? null'), 'From the clipboard');

      await portal!.press(SHORTCUT_ID);
      await waitFor('the panel to hide', async () => !(await visible()));
    } finally {
      await other.release();
    }
  });
});

test('the rest of the main use: a sign-in link through a second launch, Simplify and Copy onto the Wayland clipboard', async () => {
  await launch({});
  await program!.driver.click('button.button.primary'); // "Open Lucidra Now"
  const token = await signInToken('portal-main-use@example.com');
  // The desktop starts a second copy with the link; it hands the link over and ends.
  const second = await program!.launchAgain([`lucidra://auth/callback?token=${token}`]);
  assert.equal(second.code, 0, second.output);
  await waitFor('the panel with the persona list', () =>
    page<boolean>('return document.querySelectorAll("#persona option").length > 1 && !document.querySelector("#persona").disabled'),
  );

  await page(`const text = document.querySelector('textarea');
    text.value = arguments[0];
    text.dispatchEvent(new Event('input', { bubbles: true }));`, COPIED);
  await program!.driver.click('button.button.primary.wide'); // Simplify
  const result = await waitFor('the result', async () =>
    (await page<string | null>('return document.querySelector(".result-text")?.textContent || null')) ?? undefined,
  );
  await program!.driver.click('.result-header button'); // Copy
  await waitFor('"Copied!"', () => page<boolean>('return document.querySelector(".result-header button").textContent === "Copied!"'));
  assert.equal(await pasteInAnotherProgram(session), result);
});

describe('without the binding', () => {
  // Both leave the program running with the panel and the settings saying how to open it.
  const cases = [
    { name: 'no portal on the bus', portal: undefined, reason: 'no GlobalShortcuts portal' },
    { name: 'the user declines the binding', portal: { decline: true }, reason: 'the binding was declined' },
  ];
  for (const c of cases) {
    test(`${c.name}: the panel and the settings say so plainly`, async () => {
      await launch(c.portal);
      await toThePanel(`portal-none-${c.portal ? 'declined' : 'missing'}@example.com`);
      const text = await waitFor('the message in the panel', async () => (await problemText()) ?? undefined);
      assert.match(text, new RegExp(`^The global shortcut is not available: cannot register Ctrl\\+Shift\\+A: .*${c.reason}.*\\. ${TRAY_HINT}$`));

      const settings = await settingsTrigger();
      assert.equal(settings.trigger, 'Ctrl+Shift+A');
      assert.equal(settings.problem, text);
      assert.equal(program!.process.child.exitCode, null);
    });
  }
});
