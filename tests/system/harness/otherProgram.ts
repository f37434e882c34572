// Another program's window for the tests: a GTK window with one text entry (entry_window),
// reporting the entry's text on each change, and a window manager for the display.
import path from 'node:path';
import type { Display } from './display.ts';
import { run, start, stop, waitFor, type Started } from './processes.ts';
import { X11 } from './x11.ts';

const entryWindow = process.env.LUCIDRA_ENTRY_WINDOW ?? path.resolve(import.meta.dirname, '../../../build/tests/system/entry_window');

export class EntryWindow {
  private constructor(
    private readonly process: Started,
    readonly id: string,
  ) {}

  // With `grabKey`, the window's program also holds Ctrl+Alt+`grabKey` as a global grab.
  static async open(display: Display, title: string, text: string, grabKey?: string): Promise<EntryWindow> {
    const env = { ...process.env, DISPLAY: display.name, GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1' };
    const proc = start(entryWindow, [title, text, ...(grabKey ? [grabKey] : [])], { env });
    const x = new X11(env);
    const [id] = await waitFor(`the window ${title}`, async () => {
      const found = await x.windowsNamed(title);
      return found.length > 0 ? found : undefined;
    });
    return new EntryWindow(proc, id);
  }

  // Activates the window through `x` and selects, from the start of its text, `skip` words to
  // pass over and then `take` words.
  async selectWords(x: X11, skip: number, take: number): Promise<void> {
    await x.mouse(['windowactivate', '--sync', this.id]);
    await x.key('Home');
    for (let i = 0; i < skip; i++) await x.key('ctrl+Right');
    for (let i = 0; i < take; i++) await x.key('ctrl+shift+Right');
  }

  // The entry's text as last reported.
  text(): string {
    const lines = this.process.output().split('\n');
    return lines[lines.length - 2] ?? '';
  }

  close(): Promise<void> {
    return stop(this.process);
  }
}

// openbox as the display's window manager, ready once it has announced itself on the root window.
export async function startWindowManager(display: Display): Promise<{ close: () => Promise<void> }> {
  const env = { ...process.env, DISPLAY: display.name };
  const wm = start('openbox', ['--sm-disable'], { env });
  await waitFor('the window manager', async () => {
    if (wm.child.exitCode !== null) throw new Error(`openbox exited: ${wm.output()}`);
    return (await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], env)).includes('window id');
  });
  return { close: () => stop(wm) };
}
