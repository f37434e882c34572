// A virtual X display for the tests of one file.
import { start, stop, type Started } from './processes.ts';

export interface Display {
  name: string; // the X display, or the Wayland socket when kind is 'wayland'
  kind?: 'x11' | 'wayland';
  width: number;
  height: number;
  close: () => Promise<void>;
}

export async function startDisplay(width = 1280, height = 1024): Promise<Display> {
  // -displayfd lets the server pick a free display number and tell us which.
  const xvfb: Started = start('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'pipe', 'pipe', 'pipe'],
  });
  const number = await new Promise<string>((resolve, reject) => {
    let text = '';
    const fd3 = xvfb.child.stdio[3] as NodeJS.ReadableStream;
    fd3.on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.exited.then(() => reject(new Error(`Xvfb exited: ${xvfb.output()}`)));
  });
  return { name: `:${number}`, width, height, close: () => stop(xvfb) };
}
