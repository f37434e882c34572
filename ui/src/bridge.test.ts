import { beforeEach, describe, expect, it } from 'vitest';
import { installBridge, invoke, listen, openChannel } from './bridge';

let calls: { cmd: string; args: Record<string, unknown> }[];
let refuse: Set<string>;

beforeEach(() => {
  calls = [];
  refuse = new Set();
  window.webkit = {
    messageHandlers: {
      lucidra: {
        postMessage: async ({ cmd, args }) => {
          calls.push({ cmd, args });
          if (refuse.has(cmd)) throw new Error(`Command ${cmd} not allowed by ACL`);
          return null;
        },
      },
    },
  };
  installBridge();
});

const receive = (message: Parameters<NonNullable<Window['__lucidra']>['receive']>[0]) => window.__lucidra!.receive(message);

describe('bridge', () => {
  it('rejects with the host error text', async () => {
    refuse.add('window.hide');
    await expect(invoke('window.hide')).rejects.toBe('Command window.hide not allowed by ACL');
  });

  it('rejects arguments that cannot be sent at once, without posting them', async () => {
    const config: Record<string, unknown> = {};
    config.self = config;
    await expect(invoke('save_config', { config })).rejects.toBe(
      'invalid args `config` for command `save_config`: config.self contains itself (a cycle), which cannot be sent',
    );
    await expect(invoke('clipboard.write_text', { text: () => 'x' })).rejects.toMatch(/^invalid args `text`/);
    expect(calls).toEqual([]);
  });

  it('rejects when there is no host', async () => {
    delete window.webkit;
    await expect(invoke('get_token')).rejects.toBeTypeOf('string');
  });

  it('shares one host listener per event and drops it with the last handler', async () => {
    const seen: unknown[] = [];
    const [stopA, stopB] = await Promise.all([
      listen('deep-link-auth', (p) => seen.push(['a', p])),
      listen('deep-link-auth', (p) => seen.push(['b', p])),
    ]);
    receive({ event: 'deep-link-auth', payload: 'x' });
    receive({ event: 'other', payload: 'y' });
    expect(seen).toEqual([['a', 'x'], ['b', 'x']]);
    stopA();
    stopB();
    receive({ event: 'deep-link-auth', payload: 'z' });
    expect(seen).toHaveLength(2);
    expect(calls.map((c) => c.cmd)).toEqual(['event.listen', 'event.unlisten']);
  });

  it('a refused listener rejects every handler waiting on it, and a later listen asks again', async () => {
    refuse.add('event.listen');
    const results = await Promise.allSettled([listen('deep-link-auth', () => undefined), listen('deep-link-auth', () => undefined)]);
    expect(results.map((r) => r.status)).toEqual(['rejected', 'rejected']);
    refuse.clear();
    await listen('deep-link-auth', () => undefined);
    expect(calls.map((c) => c.cmd)).toEqual(['event.listen', 'event.listen']);
  });

  it('an event the host sends as soon as it has accepted the listener reaches the handler', async () => {
    let accept = () => undefined as void;
    window.webkit!.messageHandlers!.lucidra!.postMessage = () => new Promise((resolve) => (accept = () => resolve(null)));
    const seen: unknown[] = [];
    const listening = listen('deep-link-auth', (p) => seen.push(p));
    accept();
    receive({ event: 'deep-link-auth', payload: 'kept while away' });
    await listening;
    expect(seen).toEqual(['kept while away']);
  });

  it('delivers channel messages until the channel is closed', () => {
    const seen: unknown[] = [];
    const channel = openChannel((p) => seen.push(p));
    receive({ channel: channel.id, payload: 1 });
    channel.close();
    receive({ channel: channel.id, payload: 2 });
    expect(seen).toEqual([1]);
  });
});
