// Paste back in the real program under a window manager: text copied from a GTK entry, the panel
// opened with the shortcut, Simplify, then Replace types the rewrite into the entry while the
// clipboard keeps the copied text; under a second layout where the V key moves; and with the
// entry's window gone, where nothing is typed anywhere and the panel says why.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import type { Display } from './harness/display.ts';
import { EntryWindow } from './harness/otherProgram.ts';
import { run, waitFor } from './harness/processes.ts';
import type { Program } from './harness/program.ts';
import { startSignedInDesk, type Desk } from './harness/signedIn.ts';

const GONE = 'The window you copied from is gone. The rewrite is on the clipboard: paste it yourself.';

let display: Display;
let program: Program;
let desk: Desk;

before(async () => {
  desk = await startSignedInDesk('paste-back@example.com');
  ({ display, program } = desk);
});

after(async () => {
  await desk?.close();
});

const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;
const layout = (...args: string[]) => run('setxkbmap', ['-display', display.name, ...args]);

// Copies the entry's whole text in its window, opens the panel with the shortcut and simplifies
// it; resolves with the rewrite.
async function copyAndSimplify(entry: EntryWindow, text: string): Promise<string> {
  await program.x.mouse(['windowactivate', '--sync', entry.id]);
  await program.x.key('ctrl+a');
  await program.x.key('ctrl+c');
  await waitFor('the copied text on the clipboard', async () => (await program.x.clipboard()) === text);
  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to show', panelVisible);
  await waitFor('the copied text in the text box', () => page<boolean>('return document.querySelector("textarea").value === arguments[0]', text));
  await page('document.querySelector("button.button.primary.wide").click()');
  return waitFor('the rewrite', async () => {
    const shown = await page<string | null>('return document.querySelector(".result-text")?.textContent || null');
    return shown && shown !== text && !(await page<boolean>('return document.querySelector("button.button.primary.wide").textContent === "Simplifying..."')) ? shown : undefined;
  });
}

const replace = () => page('document.querySelector(".replace-button").click()');

test('Replace types the rewrite over the selection, and the clipboard keeps the copied text', async (t) => {
  const cases = [
    { name: 'US layout', text: 'The committee will convene subsequently to deliberate on the aforementioned proposal.', keys: ['us'] },
    // Dvorak puts V where US has the period key: the paste must follow the symbol, not the key.
    { name: 'Dvorak', text: 'We will utilize the aforementioned methodology subsequently.', keys: ['us', '-variant', 'dvorak'] },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      await layout(...c.keys);
      const entry = await EntryWindow.open(display, `Entry ${c.name}`, c.text);
      try {
        const rewrite = await copyAndSimplify(entry, c.text);
        await replace();
        const outcome = await waitFor('the rewrite in the entry, or a message', async () =>
          entry.text() === rewrite ? 'pasted' : ((await page<string | null>('return document.querySelector(".replace-error")?.textContent || null')) ?? undefined),
        );
        assert.equal(outcome, 'pasted', `entry: ${entry.text()}`);
        await waitFor('the copied text back on the clipboard', async () => (await program.x.clipboard()) === c.text, 10000);
        assert.equal(await panelVisible(), false);
      } finally {
        await entry.close();
        await layout('us');
      }
    });
  }
});

test('with the entry window gone, Replace types nothing, leaves the rewrite on the clipboard and says so', async () => {
  const text = 'Participants must utilize the designated facilities subsequently.';
  const bystander = await EntryWindow.open(display, 'Bystander', 'left alone');
  const entry = await EntryWindow.open(display, 'Entry Gone', text);
  try {
    const rewrite = await copyAndSimplify(entry, text);
    await entry.close();
    await replace();
    await waitFor('the message', () => page<boolean>('return document.querySelector(".replace-error")?.textContent === arguments[0]', GONE));
    await waitFor('the panel back', panelVisible);
    assert.equal(await program.x.clipboard(), rewrite);
    assert.equal(bystander.text(), 'left alone');
  } finally {
    await bystander.close();
  }
});
