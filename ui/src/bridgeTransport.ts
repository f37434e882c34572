// How a call reaches the host, whichever web view shows the page. WebKitGTK's script message
// handler answers each message itself. WebView2's web messages carry no answer, so there each
// call gets an id, and the host's answer { id, ok } or { id, error } carries it back.

export interface HostTransport {
  postMessage(message: { cmd: string; args: Record<string, unknown> }): Promise<unknown>;
}

export interface WebViewMessages {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: (event: { data: unknown }) => void): void;
}

declare global {
  interface Window {
    chrome?: { webview?: WebViewMessages };
  }
}

interface Waiting {
  resolve(value: unknown): void;
  reject(reason: unknown): void;
}

// One transport per message port, so its answers are read by one listener.
const idTransports = new WeakMap<WebViewMessages, HostTransport>();

export function idTransport(webview: WebViewMessages): HostTransport {
  const known = idTransports.get(webview);
  if (known) return known;
  const waiting = new Map<number, Waiting>();
  let nextId = 1;
  webview.addEventListener('message', ({ data }) => {
    if (!data || typeof data !== 'object' || !('id' in data)) return;
    const answer = data as { id: unknown; ok?: unknown; error?: unknown };
    if (typeof answer.id !== 'number') return;
    const call = waiting.get(answer.id);
    if (!call) return;
    waiting.delete(answer.id);
    if ('error' in answer) call.reject(answer.error);
    else call.resolve(answer.ok);
  });
  const transport: HostTransport = {
    postMessage: (message) =>
      new Promise((resolve, reject) => {
        const id = nextId++;
        waiting.set(id, { resolve, reject });
        try {
          webview.postMessage({ id, ...message });
        } catch (error) {
          waiting.delete(id);
          reject(error);
        }
      }),
  };
  idTransports.set(webview, transport);
  return transport;
}

/** The transport the page finds: WebView2's messages, else WebKit's handler, else none. */
export function findTransport(): HostTransport | undefined {
  const webview = window.chrome?.webview;
  if (webview) return idTransport(webview);
  return window.webkit?.messageHandlers?.lucidra;
}
