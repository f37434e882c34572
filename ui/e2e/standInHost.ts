// A stand-in of the host's side of the bridge, injected into the page before its script runs.
// It records every call, answers like the host, and lets a test finish an update download.

export interface StandInOptions {
  /** What the protected storage holds at start. */
  token?: string | null;
  /** The answer of updater.check. */
  update?: { rid: number; currentVersion: string; version: string; date: string | null; body: string | null } | null;
  /** Keeps the answer of updater.check until the test calls releaseCheck(). */
  holdCheck?: boolean;
  /** Commands refused the way the permission set refuses them. */
  refuse?: string[];
  /** What the clipboard holds at start; null: no text, as the host answers then. */
  clipboard?: string | null;
}

export interface BridgeCall {
  cmd: string;
  args: Record<string, unknown>;
}

declare global {
  interface Window {
    __standIn: {
      calls: BridgeCall[];
      token: string | null;
      visible: boolean;
      clipboard: string | null;
      autostart: boolean;
      finishDownload(ok: boolean): void;
      releaseCheck(): void;
    };
  }
}

/** Runs in the page: must stay self-contained. */
export function installStandInHost(options: StandInOptions): void {
  let download: { resolve(value: null): void; reject(error: Error): void } | null = null;
  let releaseCheck = () => undefined as void;
  const checked = options.holdCheck ? new Promise<void>((resolve) => (releaseCheck = resolve)) : Promise.resolve();
  const state = {
    calls: [] as BridgeCall[],
    token: options.token ?? null,
    visible: true,
    clipboard: options.clipboard ?? null,
    autostart: false,
    finishDownload(ok: boolean) {
      if (ok) download?.resolve(null);
      else download?.reject(new Error('signature verification failed'));
    },
    releaseCheck: () => releaseCheck(),
  };
  const answers: Record<string, (args: Record<string, unknown>) => unknown> = {
    'window.is_visible': () => state.visible,
    'window.hide': () => ((state.visible = false), null),
    'window.show': () => ((state.visible = true), null),
    'window.set_focus': () => null,
    'window.close': () => null,
    'clipboard.read_text': () => state.clipboard,
    'clipboard.write_text': (args) => ((state.clipboard = args.text as string), null),
    'app.version': () => '1.0.0',
    'event.listen': () => null,
    'event.unlisten': () => null,
    'shortcut.register': () => null,
    'shortcut.unregister': () => null,
    'opener.open_url': () => null,
    'updater.check': () => checked.then(() => options.update ?? null),
    'updater.download_and_install': () => new Promise((resolve, reject) => (download = { resolve, reject })),
    'process.restart': () => null,
    'autostart.is_enabled': () => state.autostart,
    'autostart.set': (args) => ((state.autostart = args.enabled as boolean), null),
    get_token: () => state.token,
    set_token: (args) => ((state.token = args.token as string), null),
    delete_token: () => ((state.token = null), null),
  };
  window.__standIn = state;
  (window as unknown as { webkit: unknown }).webkit = {
    messageHandlers: {
      lucidra: {
        postMessage(message: BridgeCall) {
          state.calls.push(JSON.parse(JSON.stringify(message)));
          const answer = answers[message.cmd];
          if (!answer || options.refuse?.includes(message.cmd)) {
            // WebKit rejects a reply's error message as an Error carrying the text.
            return Promise.reject(new Error(`Command ${message.cmd} not allowed by ACL`));
          }
          return Promise.resolve(answer(message.args ?? {}));
        },
      },
    },
  };
}
