// The real program under a virtual display, with its own temporary HOME and XDG folders,
// automation allowed and WebKitWebDriver attached, so tests can drive its pages.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import type { Display } from './display.ts';
import { freePort, start, stop, waitFor, type Started } from './processes.ts';
import { WebDriver } from './webdriver.ts';
import { X11 } from './x11.ts';

export const executable = process.env.LUCIDRA_EXE ?? path.resolve(import.meta.dirname, '../../../build/host/lucidra-desktop');

export interface Folders {
  home: string;
  config: string;
  data: string;
  cache: string;
  runtime: string;
}

export function makeFolders(): Folders {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'lucidra-home-'));
  const folders = {
    home,
    config: path.join(home, '.config'),
    data: path.join(home, '.local/share'),
    cache: path.join(home, '.cache'),
    runtime: path.join(home, 'runtime'),
  };
  for (const dir of Object.values(folders)) fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  return folders;
}

export interface LaunchOptions {
  folders?: Folders; // reuse to start again over the same state
  env?: Record<string, string | undefined>; // undefined leaves a variable of the test run out
  attach?: boolean; // attach WebDriver (default true)
  args?: string[];
  executable?: string; // another copy of the program, e.g. one the updater may replace
  shown?: boolean; // whether the start maps the panel (default true)
}

export class Program {
  driver!: WebDriver;
  private webdriver?: Started;
  private webdriverPort = 0;

  private constructor(
    readonly display: Display,
    readonly folders: Folders,
    readonly env: NodeJS.ProcessEnv,
    readonly process: Started,
    readonly x: X11,
    private readonly inspectorPort: number,
  ) {}

  static async launch(display: Display, options: LaunchOptions = {}): Promise<Program> {
    const folders = options.folders ?? makeFolders();
    const inspectorPort = await freePort();
    const wayland = display.kind === 'wayland';
    const env: NodeJS.ProcessEnv = {
      ...process.env,
      ...(wayland ? { WAYLAND_DISPLAY: display.name, GDK_BACKEND: 'wayland' } : { DISPLAY: display.name, GDK_BACKEND: 'x11' }),
      NO_AT_BRIDGE: '1',
      HOME: folders.home,
      XDG_CONFIG_HOME: folders.config,
      XDG_DATA_HOME: folders.data,
      XDG_CACHE_HOME: folders.cache,
      XDG_RUNTIME_DIR: folders.runtime,
      LUCIDRA_AUTOMATION: '1',
      WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}`,
      ...options.env,
    };
    if (wayland) delete env.DISPLAY;
    const proc = start(options.executable ?? executable, options.args ?? [], { env });
    const x = new X11(env);
    const program = new Program(display, folders, env, proc, x, inspectorPort);
    try {
      await waitFor('the panel window', async () => {
        if (proc.child.exitCode !== null) throw new Error(`the program exited: ${proc.output()}`);
        // Wayland shows no client another client's windows: there the automation server, which
        // the program starts with its windows, tells that they are up.
        return wayland ? listening(inspectorPort) : (await x.windowsNamed('Lucidra', options.shown ?? true)).length > 0;
      });
      if (options.attach ?? true) await program.attachDriver();
    } catch (e) {
      await program.stop();
      throw new Error(`${(e as Error).message}\n--- program output ---\n${proc.output()}`);
    }
    return program;
  }

  // Attaches WebDriver to the program's pages; also later, e.g. after the program restarted.
  async attachDriver(): Promise<void> {
    const port = await freePort();
    this.webdriver = start('WebKitWebDriver', [`--port=${port}`, `--target=127.0.0.1:${this.inspectorPort}`], {
      env: this.env,
    });
    await waitFor('WebKitWebDriver', async () => (await fetch(`http://127.0.0.1:${port}/status`)).ok);
    this.webdriverPort = port;
    await this.newDriverSession();
  }

  // Starts a WebDriver session on the panel's page and waits for the page; a session ends when
  // the page's web process does, so tests that end one start another.
  async newDriverSession(): Promise<void> {
    await this.driver?.close();
    this.driver = await WebDriver.attach(this.webdriverPort);
    await waitFor('the page to load', () =>
      this.driver.execute<boolean>('return document.readyState === "complete" && !!document.getElementById("root")'),
    );
  }

  // A bridge call from the page of the window the driver is on: its result, or its error text.
  async call(cmd: string, args: Record<string, unknown> = {}): Promise<{ ok: true; value: unknown } | { ok: false; error: string }> {
    return this.driver.executeAsync(
      `const [cmd, args, done] = arguments;
       window.webkit.messageHandlers.lucidra.postMessage({ cmd, args })
         .then((value) => done({ ok: true, value: value === undefined ? null : value }),
               (e) => done({ ok: false, error: e instanceof Error ? e.message : String(e) }));`,
      cmd,
      args,
    );
  }

  // Every page load starts with the welcome screen: waits for it and leaves it.
  async dismissWelcome(): Promise<void> {
    const button = '[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Open Lucidra Now"))';
    await waitFor('the welcome screen', () => this.driver.execute<boolean>(`return !!${button}`));
    await this.driver.execute(`${button}.click()`);
  }

  // Signed in as far as the page knows (without a token), the page loaded again and past the
  // welcome screen.
  async markSignedIn(): Promise<void> {
    await this.driver.execute(
      'localStorage.setItem("lucidra-store", JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 })); setTimeout(() => location.reload(), 0)',
    );
    await this.dismissWelcome();
  }

  // Opens the settings window (the test-only path until there is a tray) and switches the
  // driver to its page.
  async openSettings(): Promise<void> {
    const before = await this.driver.windowHandles();
    this.process.child.kill('SIGUSR2');
    const handle = await waitFor('the settings page', async () =>
      (await this.driver.windowHandles()).find((h) => !before.includes(h)),
    );
    await this.driver.switchTo(handle);
    await waitFor('the settings page to load', () =>
      this.driver.execute<boolean>('return document.readyState === "complete"'),
    );
  }

  // Starts the program again with `args` in the same environment, as the desktop would for a
  // second launch; resolves with its exit status and output once it ends.
  async launchAgain(args: string[], timeoutMs = 20000): Promise<{ code: number | null; output: string }> {
    const again = start(executable, args, { env: this.env });
    const timer = setTimeout(() => again.child.kill('SIGKILL'), timeoutMs);
    const code = await again.exited;
    clearTimeout(timer);
    return { code, output: again.output() };
  }

  output(): string {
    return this.process.output();
  }

  async stop(): Promise<number | null> {
    await this.driver?.close();
    await stop(this.webdriver);
    await stop(this.process);
    return this.process.exited;
  }
}

function listening(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}
