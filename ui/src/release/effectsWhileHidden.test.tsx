// Preact's own render: the testing library's runs effects at once whatever the page.
import { options, render } from 'preact';
import { useEffect } from 'preact/hooks';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { runEffectsAtOnceWhileHidden } from './effectsWhileHidden';

const turn = () => new Promise((resolve) => setTimeout(resolve, 0));

// As in a page no one sees: no frame ever comes.
beforeEach(() => {
  vi.stubGlobal('requestAnimationFrame', () => 0);
  vi.stubGlobal('cancelAnimationFrame', () => undefined);
});
afterEach(() => {
  options.requestAnimationFrame = undefined;
  vi.unstubAllGlobals();
});

describe('effects while hidden', () => {
  it.each([
    ['hidden: at once', 'hidden' as const, true],
    ['shown: after the next frame, or the timer that stands in for it', 'visible' as const, false],
  ])('%s', async (_, visibilityState, soon) => {
    runEffectsAtOnceWhileHidden({ visibilityState });
    let ran = false;
    function Component() {
      useEffect(() => {
        ran = true;
      }, []);
      return null;
    }
    render(<Component />, document.body.appendChild(document.createElement('div')));
    await turn();
    await turn();
    expect(ran).toBe(soon);
    await new Promise((resolve) => setTimeout(resolve, 60));
    expect(ran).toBe(true);
  });
});
