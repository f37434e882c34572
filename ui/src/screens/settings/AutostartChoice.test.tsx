import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { AutostartChoice } from './AutostartChoice';

// A host that keeps the autostart state and refuses the commands the test names.
function host(state: { enabled: boolean }, refuse: string[] = []) {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  window.webkit = {
    messageHandlers: {
      lucidra: {
        postMessage: async ({ cmd, args }) => {
          calls.push({ cmd, args });
          // WebKit rejects with an Error that carries the host's text.
          if (refuse.includes(cmd)) throw new Error(`Command ${cmd} not allowed by ACL`);
          if (cmd === 'autostart.is_enabled') return state.enabled;
          if (cmd === 'autostart.set') return ((state.enabled = args.enabled as boolean), null);
          throw new Error(`Command ${cmd} not found`);
        },
      },
    },
  };
  return calls;
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const box = () => screen.getByLabelText('Start Lucidra when I sign in') as HTMLInputElement;

afterEach(cleanup);

describe('AutostartChoice', () => {
  it.each([false, true])('shows the host state (%s) once it is known, and turns it over on a click', async (initial) => {
    const state = { enabled: initial };
    const calls = host(state);
    render(<AutostartChoice />);
    expect(box().disabled).toBe(true);
    await settle();
    expect([box().checked, box().disabled]).toEqual([initial, false]);

    fireEvent.click(box());
    await settle();
    expect(calls.at(-1)).toEqual({ cmd: 'autostart.set', args: { enabled: !initial } });
    expect([state.enabled, box().checked]).toEqual([!initial, !initial]);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a refused change is shown and the box keeps the host state', async () => {
    const state = { enabled: false };
    host(state, ['autostart.set']);
    render(<AutostartChoice />);
    await settle();
    fireEvent.click(box());
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('Command autostart.set not allowed by ACL');
    expect([state.enabled, box().checked, box().disabled]).toEqual([false, false, false]);
  });

  it('a refused read is shown and the box stays off and locked', async () => {
    host({ enabled: true }, ['autostart.is_enabled']);
    render(<AutostartChoice />);
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('Command autostart.is_enabled not allowed by ACL');
    expect([box().checked, box().disabled]).toEqual([false, true]);
  });
});
