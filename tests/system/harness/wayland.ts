// A Wayland session for the program: weston, a private session bus and a stand-in for the
// desktop portal's GlobalShortcuts interface on that bus.
//
// Weston 10's headless backend has no seat, so no window there ever gets the keyboard or a
// clipboard; its X11 backend, on a virtual X display of its own, gives one seat with a keyboard,
// so focus and the clipboard behave as on a desktop. The program sees only the Wayland socket.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startDisplay, type Display } from './display.ts';
import { start, stop, waitFor, type Started } from './processes.ts';

const here = import.meta.dirname;

export interface WaylandSession extends Display {
  bus: string; // the private session bus's address
  env: NodeJS.ProcessEnv; // for clients of this session other than the program
}

export async function startWayland(): Promise<WaylandSession> {
  const x = await startDisplay(1024, 768);
  const runtime = fs.mkdtempSync(path.join(os.tmpdir(), 'lucidra-wayland-'));
  fs.chmodSync(runtime, 0o700);
  const socket = 'wayland-lucidra';
  const weston = start('weston', ['--backend=x11-backend.so', `--socket=${socket}`, '--idle-time=0', '--no-config', '--width=1000', '--height=740'], {
    env: { ...process.env, DISPLAY: x.name, XDG_RUNTIME_DIR: runtime, WAYLAND_DISPLAY: '' },
  });
  const socketPath = path.join(runtime, socket);
  await waitFor('weston', async () => {
    if (weston.child.exitCode !== null) throw new Error(`weston exited: ${weston.output()}`);
    return fs.existsSync(socketPath);
  });

  // A bus that starts nothing on demand: the desktop's real portal must not come in its place.
  const config = path.join(runtime, 'bus.conf');
  fs.writeFileSync(config, `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=${runtime}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
`);
  const daemon = start('dbus-daemon', ['--nofork', `--config-file=${config}`, '--print-address=1']);
  const bus = await waitFor('the session bus', async () => daemon.output().split('\n')[0]?.trim() || undefined);

  const env: NodeJS.ProcessEnv = { ...process.env, WAYLAND_DISPLAY: socketPath, DBUS_SESSION_BUS_ADDRESS: bus, GDK_BACKEND: 'wayland' };
  delete env.DISPLAY;
  return {
    name: socketPath,
    kind: 'wayland',
    width: 1000,
    height: 740,
    bus,
    env,
    close: async () => {
      await stop(daemon);
      await stop(weston);
      await x.close();
      fs.rmSync(runtime, { recursive: true, force: true });
    },
  };
}

export interface PortalCall {
  call: string;
  [key: string]: unknown;
}

// The stand-in portal (wayland/portal_stand_in.py): the calls it received, and keys to send.
export class StandInPortal {
  private constructor(private readonly process: Started) {}

  static async start(session: WaylandSession, options: { decline?: boolean; trigger?: string } = {}): Promise<StandInPortal> {
    const args = [path.join(here, '../wayland/portal_stand_in.py')];
    if (options.decline) args.push('--decline');
    if (options.trigger) args.push('--trigger', options.trigger);
    const process = start('/usr/bin/python3', args, { env: session.env, stdio: ['pipe', 'pipe', 'pipe'] });
    const portal = new StandInPortal(process);
    await waitFor('the stand-in portal', async () => {
      if (process.child.exitCode !== null) throw new Error(`the stand-in portal exited: ${process.output()}`);
      return portal.lines().some((line) => line.ready === true);
    });
    return portal;
  }

  private lines(): Array<Record<string, unknown>> {
    return this.process
      .output()
      .split('\n')
      .filter((line) => line.startsWith('{'))
      .map((line) => JSON.parse(line) as Record<string, unknown>);
  }

  calls(): PortalCall[] {
    return this.lines().filter((line): line is PortalCall => typeof line.call === 'string');
  }

  // The user presses the bound shortcut: Activated, and Deactivated when the keys are let go.
  async press(shortcutId: string, activationToken?: string): Promise<void> {
    await this.send(`activate ${shortcutId}${activationToken ? ` ${activationToken}` : ''}`);
    await this.send(`deactivate ${shortcutId}`);
  }

  private async send(line: string): Promise<void> {
    const count = this.lines().length;
    this.process.child.stdin!.write(`${line}\n`);
    await waitFor(`the stand-in portal to emit "${line}"`, async () => this.lines().length > count);
  }

  stop(): Promise<void> {
    return stop(this.process);
  }
}

const clipboardClient = path.join(here, '../wayland/clipboard_client.py');

// Puts `text` on the Wayland clipboard as another program would, which owns it until `release`.
export async function copyInAnotherProgram(session: WaylandSession, text: string): Promise<{ release: () => Promise<void> }> {
  const owner = start('/usr/bin/python3', [clipboardClient, 'copy', text], { env: { ...session.env, NO_AT_BRIDGE: '1' } });
  await waitFor('the other program to own the clipboard', async () => {
    if (owner.child.exitCode !== null) throw new Error(`the clipboard owner exited: ${owner.output()}`);
    return owner.output().includes('owned');
  });
  return { release: () => stop(owner) };
}

// What another program finds on the Wayland clipboard.
export async function pasteInAnotherProgram(session: WaylandSession): Promise<string | null> {
  const reader = start('/usr/bin/python3', [clipboardClient, 'paste'], { env: { ...session.env, NO_AT_BRIDGE: '1' } });
  const line = await waitFor('the other program to paste', async () => {
    if (reader.child.exitCode !== null && !reader.output().includes('pasted')) throw new Error(`the clipboard reader exited: ${reader.output()}`);
    return reader.output().split('\n').find((l) => l.startsWith('{'));
  });
  await stop(reader);
  return (JSON.parse(line) as { pasted: string | null }).pasted;
}
