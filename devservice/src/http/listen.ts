// Listening on loopback only. The API server also takes ::1 on the same port, because clients
// may resolve "localhost" to it first.
import type { Server } from 'node:net';

export function listen(server: Server, port: number, host: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const failed = (err: Error) => reject(err);
    server.once('error', failed);
    server.listen({ port, host, exclusive: true }, () => {
      server.off('error', failed);
      const address = server.address();
      resolve(typeof address === 'object' && address ? address.port : port);
    });
  });
}

// Best effort: a machine without IPv6 loopback simply goes without it.
export async function listenIpv6Loopback(server: Server, port: number): Promise<void> {
  try {
    await listen(server, port, '::1');
  } catch (err) {
    const code = (err as NodeJS.ErrnoException).code;
    if (code === 'EADDRINUSE') console.error(`devservice: [::1]:${port} is taken; localhost may not reach this service`);
  }
}

export function close(server: Server): Promise<void> {
  return new Promise((resolve) => {
    if (!server.listening) {
      resolve();
      return;
    }
    server.close(() => resolve());
  });
}
