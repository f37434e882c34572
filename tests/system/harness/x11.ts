// X11 helpers: find windows and read their geometry and properties, use the clipboard, press keys.
import { run } from './processes.ts';

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
}

export class X11 {
  constructor(private readonly env: NodeJS.ProcessEnv) {}

  private tool(command: string, args: string[], input?: string) {
    return run(command, args, this.env, input);
  }

  async windowsNamed(name: string, onlyVisible = true): Promise<string[]> {
    const args = ['search', ...(onlyVisible ? ['--onlyvisible'] : []), '--name', `^${name}$`];
    try {
      return (await this.tool('xdotool', args)).split('\n').filter(Boolean);
    } catch {
      return []; // xdotool exits 1 when nothing matches
    }
  }

  async geometry(id: string): Promise<Geometry> {
    const out = await this.tool('xwininfo', ['-id', id]);
    const num = (label: string) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(out)?.[1]);
    return { x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), width: num('Width'), height: num('Height') };
  }

  // A property's value as xprop prints it, or undefined when the window does not have it.
  async property(id: string, name: string): Promise<string | undefined> {
    const out = (await this.tool('xprop', ['-id', id, name])).trim();
    return out.includes('not found') || out.includes('no such atom') ? undefined : out;
  }

  async sizeHints(id: string): Promise<string> {
    return this.tool('xprop', ['-id', id, 'WM_NORMAL_HINTS']);
  }

  async key(...keys: string[]): Promise<void> {
    await this.tool('xdotool', ['key', '--clearmodifiers', ...keys]);
  }

  async mouse(args: string[]): Promise<void> {
    await this.tool('xdotool', args);
  }

  // Holds a key combination down for a while, as a person would.
  async hold(keys: string, ms: number): Promise<void> {
    await this.tool('xdotool', ['keydown', keys]);
    await new Promise((r) => setTimeout(r, ms));
    await this.tool('xdotool', ['keyup', keys]);
  }

  async setClipboard(text: string): Promise<void> {
    await this.tool('xclip', ['-selection', 'clipboard', '-i'], text);
  }

  async clipboard(): Promise<string> {
    return this.tool('xclip', ['-selection', 'clipboard', '-o']);
  }
}
