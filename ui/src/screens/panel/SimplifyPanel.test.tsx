import { act, cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createServiceClient } from '../../api/service';
import { installBridge } from '../../bridge';
import { markShortcutShow, readSelectionBeforeShow } from '../../selection/pendingSelection';
import { writeUseSelection } from '../../selection/selectionSetting';
import { createPersonaCaches } from '../../personas/personaCache';
import { startPageSession } from '../../release/pageSession';
import { createAppearanceStore } from '../../stores/appearanceStore';
import { createReadingStore } from '../../stores/readingStore';
import { createAppStore } from '../../stores/appStore';
import { createConfigStore } from '../../stores/configStore';
import { createHistoryStore } from '../../stores/historyStore';
import { createReadAloudStore } from '../../stores/readAloudStore';
import { ServicesContext } from '../services';
import { SimplifyPanel } from './SimplifyPanel';

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const TEXT = 'The committee will convene to deliberate.';

// A service whose simplify answers the test releases one by one; `answers` overrides the host's,
// an answer given as a function is called with the call's arguments.
function start(answers: Record<string, unknown> = {}) {
  installBridge();
  const hostCalls: Array<{ cmd: string; args: Record<string, unknown> }> = [];
  window.webkit = {
    messageHandlers: {
      lucidra: {
        postMessage: async ({ cmd, args }) => {
          hostCalls.push({ cmd, args });
          const answer = answers[cmd];
          if (typeof answer === 'function') return answer(args);
          if (cmd in answers) return answer;
          if (cmd === 'clipboard.read_text') return TEXT;
          return null;
        },
      },
    },
  };
  const simplifyAnswers: Array<(response: Response) => void> = [];
  const fetch = async (address: string) => {
    const path = new URL(address).pathname;
    if (path === '/api/simplify') return new Promise<Response>((resolve) => simplifyAnswers.push(resolve));
    if (path === '/api/billing/status') return new Response('{"usage":{"month":1,"limit":5}}');
    return new Response('[]');
  };
  const app = createAppStore({ tokenStore: { get: async () => null, set: async () => undefined, remove: async () => undefined } });
  app.getState().setToken('desk-1');
  const client = createServiceClient({ origin: 'http://service.test', onUnauthorized: () => app.getState().clearToken(), fetch: fetch as typeof globalThis.fetch });
  render(
    <ServicesContext.Provider value={{ app, config: createConfigStore(async () => ({})), client, personas: createPersonaCaches(client.getPersonas), history: createHistoryStore(), appearance: createAppearanceStore(), reading: createReadingStore(), readAloud: createReadAloudStore(), session: startPageSession() }}>
      <SimplifyPanel />
    </ServicesContext.Provider>,
  );
  return { app, hostCalls, simplifyAnswers };
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('Simplify', () => {
  it('a second press, or Ctrl+Enter, while one request runs sends nothing', async () => {
    const { app, simplifyAnswers } = start();
    await settle();
    const button = screen.getByRole('button', { name: 'Simplify' });
    fireEvent.click(button);
    fireEvent.click(button);
    fireEvent.keyDown(screen.getByRole('textbox'), { key: 'Enter', ctrlKey: true });
    await settle();
    expect(simplifyAnswers).toHaveLength(1);
    expect(screen.getByRole('button', { name: 'Simplifying...' })).toHaveProperty('disabled', true);

    await act(() => simplifyAnswers[0](new Response('{"rewrittenText":"The group will meet to talk."}')));
    await settle();
    expect(screen.getByText('The group will meet to talk.')).toBeTruthy();
    expect(app.getState().usageCount).toBe(2);
  });

  it('Ctrl+Enter presses Simplify; Enter alone does not', async () => {
    const { simplifyAnswers } = start();
    await settle();
    const box = screen.getByRole('textbox');
    fireEvent.keyDown(box, { key: 'Enter' });
    await settle();
    expect(simplifyAnswers).toHaveLength(0);
    fireEvent.keyDown(box, { key: 'Enter', ctrlKey: true });
    await settle();
    expect(simplifyAnswers).toHaveLength(1);
  });

  it.each([
    ['a refusal with a message', 403, '{"error":"This persona needs the Pro plan"}', 'This persona needs the Pro plan'],
    ['an HTML failure', 502, '<html>bad gateway</html>', 'API error: 502'],
    ['a success that is not JSON', 200, '<html>', /JSON|Unexpected/],
  ])('%s is shown in the error box and the button is free again', async (_, status, body, message) => {
    const { simplifyAnswers } = start();
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Simplify' }));
    await settle();
    await act(() => simplifyAnswers[0](new Response(body, { status })));
    await settle();
    expect(screen.getByRole('alert').textContent).toMatch(message);
    expect(screen.getByRole('button', { name: 'Simplify' })).toHaveProperty('disabled', false);
  });
});

describe('Copy', () => {
  it('reads "Copied!" for 2 s after each press, each press with its own timer', async () => {
    const { hostCalls, simplifyAnswers } = start();
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Simplify' }));
    await settle();
    await act(() => simplifyAnswers[0](new Response('{"rewrittenText":"Short and clear."}')));
    await settle();

    vi.useFakeTimers();
    const copy = () => screen.getByRole('button', { name: /^Cop/ });
    const press = async () => {
      fireEvent.click(copy());
      await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    };
    await press();
    expect(copy().textContent).toBe('Copied!');
    expect(hostCalls.filter((call) => call.cmd === 'clipboard.write_text').map((call) => call.args)).toEqual([{ text: 'Short and clear.' }]);
    await act(async () => void (await vi.advanceTimersByTimeAsync(1000)));
    await press();
    expect(copy().textContent).toBe('Copied!');
    await act(async () => void (await vi.advanceTimersByTimeAsync(1000)));
    // The first press's timer brings "Copy" back two seconds after the first press.
    expect(copy().textContent).toBe('Copy');
  });
});

describe('Fill', () => {
  const SELECTED = 'The selected words';
  const source = () => document.querySelector('.fill-source')?.textContent ?? null;
  const box = () => screen.getByRole('textbox') as HTMLTextAreaElement;
  // The shortcut reads the selection, then the window gains the focus.
  const shortcutShow = async () => {
    await act(() => readSelectionBeforeShow());
    await act(() => window.__lucidra!.receive({ event: 'window-focus', payload: { focused: true } }));
    await settle();
  };

  it.each([
    ['a selection', SELECTED, SELECTED, 'From your selection'],
    ['a selection over the limit', 'x'.repeat(2500), 'x'.repeat(2000), 'From your selection'],
    ['no selection', null, TEXT, 'From the clipboard'],
    ['an empty selection', '', TEXT, 'From the clipboard'],
  ])('after the shortcut with %s the box holds its text and says where it came from', async (_, selection, shown, line) => {
    const { hostCalls } = start({ 'selection.read_text': selection });
    await settle();
    hostCalls.length = 0;
    await shortcutShow();
    expect(box().value).toBe(shown);
    expect(source()).toBe(line);
    // The selection is taken once: the next focus fills from the clipboard again.
    await act(() => window.__lucidra!.receive({ event: 'window-focus', payload: { focused: true } }));
    await settle();
    expect(box().value).toBe(TEXT);
    expect(source()).toBe('From the clipboard');
  });

  it.each([
    ['before the show', 'before_show'],
    ['once shown', 'shown'],
  ])('a desktop that reads the selection %s fills from it', async (_, moment) => {
    start({ 'selection.read_text': (args: { moment: string }) => (args.moment === moment ? SELECTED : null) });
    await shortcutShow();
    expect(box().value).toBe(SELECTED);
    expect(source()).toBe('From your selection');
  });

  it('a press the host showed the panel for (its page loaded again) fills from the read once shown, at the focus', async () => {
    const { hostCalls } = start({ 'selection.read_text': (args: { moment: string }) => (args.moment === 'shown' ? SELECTED : null) });
    await settle();
    hostCalls.length = 0;
    await act(() => markShortcutShow());
    await act(() => window.__lucidra!.receive({ event: 'window-focus', payload: { focused: true } }));
    await settle();
    expect(box().value).toBe(SELECTED);
    expect(source()).toBe('From your selection');
    expect(hostCalls.filter((call) => call.cmd === 'selection.read_text').map((call) => call.args.moment)).toEqual(['shown']);
  });

  it('a show that was not the shortcut\'s fills from the clipboard without asking for the selection', async () => {
    const { hostCalls } = start({ 'selection.read_text': SELECTED });
    await act(() => window.__lucidra!.receive({ event: 'window-focus', payload: { focused: true } }));
    await settle();
    expect(hostCalls.map((call) => call.cmd)).not.toContain('selection.read_text');
    expect(box().value).toBe(TEXT);
  });

  it('a failed selection read fills from the clipboard', async () => {
    start();
    window.webkit!.messageHandlers!.lucidra!.postMessage = async ({ cmd }) => {
      if (cmd === 'selection.read_text') throw 'no selection facility';
      return cmd === 'clipboard.read_text' ? TEXT : null;
    };
    await shortcutShow();
    expect(box().value).toBe(TEXT);
    expect(source()).toBe('From the clipboard');
  });

  it('with "Use the selected text" off the host is not asked and no source line shows', async () => {
    writeUseSelection(false);
    const { hostCalls } = start({ 'selection.read_text': SELECTED });
    await shortcutShow();
    expect(hostCalls.map((call) => call.cmd)).not.toContain('selection.read_text');
    expect(box().value).toBe(TEXT);
    expect(source()).toBeNull();
  });

  it('an edit or Clear takes the source line away', async () => {
    start({ 'selection.read_text': SELECTED });
    await shortcutShow();
    fireEvent.input(box(), { target: { value: 'typed by hand instead' } });
    await settle();
    expect(source()).toBeNull();
    await shortcutShow();
    expect(source()).toBe('From your selection');
    fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
    await settle();
    expect(source()).toBeNull();
  });
});
