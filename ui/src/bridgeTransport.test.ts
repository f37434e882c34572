import { afterEach, describe, expect, it } from 'vitest';
import { invoke } from './bridge';
import { findTransport, idTransport, type WebViewMessages } from './bridgeTransport';

// A WebView2 message port: what the page posts is kept; the test answers as the host would.
// A page has one port for its life, and so do these tests.
function fakeWebView() {
  const posted: { id: number; cmd: string; args: Record<string, unknown> }[] = [];
  const listeners: ((event: { data: unknown }) => void)[] = [];
  const webview: WebViewMessages = {
    postMessage: (message) => posted.push(structuredClone(message) as (typeof posted)[number]),
    addEventListener: (_type, listener) => listeners.push(listener),
  };
  const answer = (data: unknown) => listeners.forEach((listener) => listener({ data }));
  return { webview, posted, answer, listeners };
}

const port = fakeWebView();
const { webview, posted, answer, listeners } = port;

afterEach(() => {
  delete window.chrome;
  delete window.webkit;
  posted.length = 0;
});

describe('id transport', () => {
  it('matches answers to calls by id, in any order, with results and error texts', async () => {
    const transport = idTransport(webview);
    const first = transport.postMessage({ cmd: 'app.version', args: {} });
    const second = transport.postMessage({ cmd: 'get_token', args: {} });
    const third = transport.postMessage({ cmd: 'window.hide', args: { x: 1 } });
    expect(posted.map(({ cmd, args }) => ({ cmd, args }))).toEqual([
      { cmd: 'app.version', args: {} },
      { cmd: 'get_token', args: {} },
      { cmd: 'window.hide', args: { x: 1 } },
    ]);
    expect(new Set(posted.map((p) => p.id)).size).toBe(3);
    answer({ id: posted[2].id, error: 'Command window.hide not allowed by ACL' });
    answer({ id: posted[1].id, ok: null });
    answer({ id: posted[0].id, ok: '1.0.0' });
    await expect(first).resolves.toBe('1.0.0');
    await expect(second).resolves.toBeNull();
    await expect(third).rejects.toBe('Command window.hide not allowed by ACL');
  });

  it('ignores messages that answer no waiting call', async () => {
    const transport = idTransport(webview);
    const call = transport.postMessage({ cmd: 'app.version', args: {} });
    const id = posted[0].id;
    for (const stray of [null, 'text', { ok: 1 }, { id: 'drag', ok: null }, { id: id + 99, ok: 1 }]) answer(stray);
    answer({ id, ok: 'first' });
    answer({ id, ok: 'again' });
    await expect(call).resolves.toBe('first');
  });

  it('rejects at once when the message cannot be posted, and keeps one listener', async () => {
    const post = webview.postMessage;
    webview.postMessage = () => {
      throw new Error('could not be cloned');
    };
    await expect(idTransport(webview).postMessage({ cmd: 'x', args: {} })).rejects.toThrow('could not be cloned');
    webview.postMessage = post;
    expect(idTransport(webview)).toBe(idTransport(webview));
    expect(listeners).toHaveLength(1);
  });
});

describe('choice of transport', () => {
  it('prefers WebView2 messages, then the WebKit handler, else none', async () => {
    expect(findTransport()).toBeUndefined();
    const handler = { postMessage: async () => 'webkit' };
    window.webkit = { messageHandlers: { lucidra: handler } };
    expect(findTransport()).toBe(handler);
    window.chrome = { webview };
    expect(findTransport()).toBe(idTransport(webview));
  });

  it('invoke works the same over the id transport', async () => {
    window.chrome = { webview };
    const version = invoke<string>('app.version');
    const refused = invoke('get_token');
    await Promise.resolve();
    answer({ id: posted[0].id, ok: '1.0.0' });
    answer({ id: posted[1].id, error: 'denied' });
    await expect(version).resolves.toBe('1.0.0');
    await expect(refused).rejects.toBe('denied');
  });
});
