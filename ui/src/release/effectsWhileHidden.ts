import { options } from 'preact';

// Preact runs effects after the next frame, with a 35 ms timer for when no frame comes. A hidden
// page draws no frames, so each round of effects would wait out that timer: a page loaded again
// hidden, after the host let it go, would register its shortcut and listen for its events that
// much later. While the page is hidden, effects run at once; when shown, after the next frame as
// Preact does it.
const FRAME_TIMEOUT_MS = 35;

function afterNextFrame(callback: () => void): void {
  const done = () => {
    clearTimeout(timeout);
    cancelAnimationFrame(frame);
    setTimeout(callback);
  };
  const timeout = setTimeout(done, FRAME_TIMEOUT_MS);
  const frame = requestAnimationFrame(done);
}

export function runEffectsAtOnceWhileHidden(page: Pick<Document, 'visibilityState'> = document): void {
  options.requestAnimationFrame = (callback) => (page.visibilityState === 'hidden' ? setTimeout(callback) : afterNextFrame(callback));
}
