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

interface Answer {
  id: unknown;
  ok?: unknown;
  error?: unknown;
}

// A page has one message port for its life, and one transport reads its answers.
let transport: HostTransport | undefined;

export function idTransport(webview: WebViewMessages): HostTransport {
  if (transport) return transport;
  // Only numbers are waited for: other ids and other messages find nothing.
  const waiting = new Map<unknown, (answer: Answer) => void>();
  let nextId = 0;
  webview.addEventListener('message', ({ data }) => {
    waiting.get((data as Answer | null)?.id)?.(data as Answer);
  });
  return (transport = {
    postMessage: (message) =>
      new Promise((resolve, reject) => {
        const id = ++nextId;
        // A message that cannot be posted throws here and rejects; the answer to one that is
        // posted comes later, from the loop, so waiting starts after the post.
        webview.postMessage({ id, ...message });
        waiting.set(id, (answer) => {
          waiting.delete(id);
          if ('error' in answer) reject(answer.error);
          else resolve(answer.ok);
        });
      }),
  });
}

/** The transport the page finds: WebView2's messages, else WebKit's handler, else none. */
export function findTransport(): HostTransport | undefined {
  const webview = window.chrome?.webview;
  if (webview) return idTransport(webview);
  return window.webkit?.messageHandlers?.lucidra;
}
