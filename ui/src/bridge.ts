// The page's side of the host bridge; only it and bridgeTransport.ts touch the bridge's globals.
//
// Calls go out as { cmd, args } through the transport the page finds (bridgeTransport.ts), which
// resolves with the JSON result or rejects with the host's error text. The host delivers
// events and channel messages by calling window.__lucidra.receive(message), with
// { event, payload } for an event and { channel, payload } for a message on a channel that the
// page passed to a command (a string id, which the host passes back unchanged).

import { unsendableArgs } from './bridgeArgs';
import { findTransport } from './bridgeTransport';

export type HostMessage = { event: string; payload?: unknown } | { channel: string; payload?: unknown };

interface MessageHandler {
  postMessage(message: { cmd: string; args: Record<string, unknown> }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { lucidra?: MessageHandler } };
    __lucidra?: { receive(message: HostMessage): void };
  }
}

/** Answer of `updater.check`: null when there is no update to apply, else the update's metadata. */
export interface UpdateMetadata {
  /** Handle of the update kept by the host; passed back to `updater.download_and_install`. */
  rid: number;
  currentVersion: string;
  version: string;
  /** Publication time (RFC 3339) or null. */
  date: string | null;
  /** Release notes or null. */
  body: string | null;
}

/** Messages on the channel of `updater.download_and_install`. */
export type DownloadEvent =
  | { event: 'Started'; data: { contentLength: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

/** Messages on the channel of `shortcut.register`. */
export interface ShortcutEvent {
  shortcut?: string;
  state: 'Pressed' | 'Released';
  /** The host showed the hidden window for this press itself, before this page heard it. */
  shown?: boolean;
}

interface EventListeners {
  handlers: Set<(payload: unknown) => void>;
  accepted: Promise<void>;
}
const listeners = new Map<string, EventListeners>();
const channelHandlers = new Map<string, (payload: unknown) => void>();
let nextChannel = 1;

function receive(message: HostMessage): void {
  if (!message || typeof message !== 'object') return;
  if ('channel' in message) {
    channelHandlers.get(message.channel)?.(message.payload);
  } else if ('event' in message) {
    // A copy, so that a handler that unlistens does not disturb the loop.
    for (const handler of [...(listeners.get(message.event)?.handlers ?? [])]) handler(message.payload);
  }
}

/** Defines the host's entry point; called once when the page starts. */
export function installBridge(): void {
  window.__lucidra = { receive };
}

function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}

/** Sends a command to the host. Rejects with the host's error text (a string). */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const handler = findTransport();
  if (!handler) throw 'The host bridge is not available';
  // Arguments that cannot make the trip would leave the call waiting for ever.
  const unsendable = unsendableArgs(cmd, args);
  if (unsendable) throw unsendable;
  try {
    return (await handler.postMessage({ cmd, args })) as T;
  } catch (error) {
    throw errorText(error);
  }
}

/**
 * Listens to a host event. Resolves with the function that stops listening once the host has
 * accepted the listener; rejects with the host's refusal.
 */
export async function listen<T>(event: string, handler: (payload: T) => void): Promise<() => void> {
  let entry = listeners.get(event);
  if (!entry) {
    // One host listener per event, shared by the page's handlers.
    const created: EventListeners = { handlers: new Set(), accepted: invoke('event.listen', { event }).then(() => undefined) };
    created.accepted.catch(() => listeners.get(event) === created && listeners.delete(event));
    listeners.set(event, (entry = created));
  }
  const current = entry;
  const own = handler as (payload: unknown) => void;
  // In place before the page takes in the host's answer: the host may send the event as soon as
  // it has accepted the listener (one it kept for a page that was let go and came back).
  current.handlers.add(own);
  try {
    await current.accepted;
  } catch (refusal) {
    current.handlers.delete(own);
    throw refusal;
  }
  return () => {
    current.handlers.delete(own);
    if (current.handlers.size > 0 || listeners.get(event) !== current) return;
    listeners.delete(event);
    invoke('event.unlisten', { event }).catch(() => undefined);
  };
}

/** A channel id to pass to a command; its messages go to `handler` until it is closed. */
export function openChannel<T>(handler: (payload: T) => void): { id: string; close(): void } {
  const id = `channel-${nextChannel++}`;
  channelHandlers.set(id, handler as (payload: unknown) => void);
  return { id, close: () => channelHandlers.delete(id) };
}

/** Operations on the window whose page runs this code. */
export const currentWindow = {
  hide: () => invoke<void>('window.hide'),
  show: () => invoke<void>('window.show'),
  setFocus: () => invoke<void>('window.set_focus'),
  isVisible: () => invoke<boolean>('window.is_visible'),
  close: () => invoke<void>('window.close'),
};

/** Payload of the host event `window-focus`, sent to the page of the window concerned. */
export interface WindowFocus {
  focused: boolean;
}

/** The shell's clipboard facility (text only). */
export const hostClipboard = {
  readText: () => invoke<string>('clipboard.read_text'),
  writeText: (text: string) => invoke<void>('clipboard.write_text', { text }),
};

/**
 * The text selected in the window the user was in when the shortcut showed the panel, without a
 * trace on the clipboard; null when nothing is selected there, the selection is not text, or the
 * desktop reads it at the other moment ("before_show": the panel not shown yet; "shown").
 */
export const hostSelection = {
  readText: (moment: 'before_show' | 'shown') => invoke<string | null>('selection.read_text', { moment }),
};

/** Sends an event to the page of another window. */
export const emitTo = (target: string, event: string, payload: unknown) =>
  invoke<void>('event.emit_to', { target, event, payload });

/** The host settings file; the host itself never acts on `shortcut`. */
export interface HostSettings {
  shortcut: string;
  default_persona: string;
}
export const hostSettings = {
  get: () => invoke<HostSettings>('get_config'),
  save: (config: HostSettings) => invoke<void>('save_config', { config }),
};

/** Hides the panel and pastes the text into the window the user was in; the clipboard keeps its text. */
export const pasteBack = (text: string) => invoke<void>('paste_back.replace', { text });

/** Opens an address in the default browser; the host refuses anything but web, mailto: and tel:. */
export const openUrl = (url: string) => invoke<void>('opener.open_url', { url });

export const updater = {
  check: () => invoke<UpdateMetadata | null>('updater.check'),
  downloadAndInstall: (rid: number, onEvent: (event: DownloadEvent) => void) => {
    const channel = openChannel<DownloadEvent>(onEvent);
    return invoke<void>('updater.download_and_install', { rid, channel: channel.id }).finally(channel.close);
  },
  restart: () => invoke<void>('process.restart'),
};

/** What the desktop bound each registered shortcut to, or why the last registration failed. */
export interface ShortcutStatus {
  shortcuts: { shortcut: string; trigger: string }[];
  problem: string | null;
}

export const shortcuts = {
  register: (accelerators: string[], channel: string) =>
    invoke<void>('shortcut.register', { shortcuts: accelerators, channel }),
  unregister: (accelerators: string[]) => invoke<void>('shortcut.unregister', { shortcuts: accelerators }),
  status: () => invoke<ShortcutStatus>('shortcut.status'),
};

/** Says whether the page has work under way, so that the host does not let it go while hidden. */
export const setPageBusy = (busy: boolean) => invoke<void>('page.set_busy', { busy });

/** Starting the program when the user signs in; the host grants it to the settings window only. */
export const autostart = {
  isEnabled: () => invoke<boolean>('autostart.is_enabled'),
  set: (enabled: boolean) => invoke<void>('autostart.set', { enabled }),
};

/** The host's protected storage of the desktop token. */
export const tokenStore = {
  get: () => invoke<string | null>('get_token'),
  set: (token: string) => invoke<void>('set_token', { token }),
  remove: () => invoke<void>('delete_token'),
};
