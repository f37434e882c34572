import type { AppStore } from '../stores/appStore';

// What the panel's page keeps in its session storage so that it comes back as the user left it
// when it is loaded again after the host let it go while hidden. Session storage outlives the web
// process (the host's network process holds it) and lasts as long as the window; the host marks
// such a load with "?restored" in the page's address, so that any other load (a crash, a reload)
// is a new start as before, whatever the storage holds.

export const SESSION_KEY = 'lucidra-page-session';
const RESTORED_QUERY = 'restored';

export interface KeptResult {
  original: string;
  rewrite: string;
}

export interface PageSnapshot {
  /** The route, as the location's hash. */
  hash: string;
  inputText: string;
  /** The panel's result, while the panel shows one. */
  result: KeptResult | null;
  /** How far the panel's body was scrolled. */
  scrollTop: number;
}

export interface PageSession {
  /** What the page came back with; null for a new start. */
  readonly restored: PageSnapshot | null;
  /** The panel's part of what the page came back with, for the first panel shown only. */
  takePanel(): Pick<PageSnapshot, 'result' | 'scrollTop'> | null;
  /** Keeps a change; the rest of the snapshot stays. */
  keep(change: Partial<PageSnapshot>): void;
}

interface SessionOptions {
  storage?: () => Storage | undefined;
  location?: Pick<Location, 'search' | 'hash' | 'pathname'>;
  history?: Pick<History, 'replaceState' | 'state'>;
}

const isResult = (value: unknown): value is KeptResult =>
  !!value && typeof (value as KeptResult).original === 'string' && typeof (value as KeptResult).rewrite === 'string';

/** The snapshot in `text`, or null when it is not one (absent, damaged, of another form). */
export function readSnapshot(text: string | null): PageSnapshot | null {
  if (!text) return null;
  try {
    const value = JSON.parse(text) as Partial<PageSnapshot> | null;
    if (!value || typeof value.hash !== 'string' || typeof value.inputText !== 'string') return null;
    return {
      hash: value.hash,
      inputText: value.inputText,
      result: isResult(value.result) ? { original: value.result.original, rewrite: value.result.rewrite } : null,
      scrollTop: typeof value.scrollTop === 'number' && Number.isFinite(value.scrollTop) ? value.scrollTop : 0,
    };
  } catch {
    return null;
  }
}

/**
 * Starts the page's session: takes up the kept snapshot when the host marked this load as the
 * page coming back (the mark is taken out of the address, and the route put back into it), and
 * from then on keeps this page's own state, first of all as it starts.
 */
export function startPageSession({
  storage = () => window.sessionStorage,
  location = window.location,
  history = window.history,
}: SessionOptions = {}): PageSession {
  const read = () => {
    try {
      return storage()?.getItem(SESSION_KEY) ?? null;
    } catch {
      return null;
    }
  };
  const query = new URLSearchParams(location.search);
  const returning = query.has(RESTORED_QUERY);
  const restored = returning ? readSnapshot(read()) : null;
  if (returning) {
    query.delete(RESTORED_QUERY);
    const rest = query.toString();
    const search = rest ? `?${rest}` : '';
    // Without an event: the router reads the route when it starts.
    history.replaceState(history.state, '', `${location.pathname}${search}${restored?.hash ?? location.hash}`);
  }

  let current: PageSnapshot = restored ?? { hash: location.hash, inputText: '', result: null, scrollTop: 0 };
  const keep = (change: Partial<PageSnapshot>) => {
    current = { ...current, ...change };
    try {
      storage()?.setItem(SESSION_KEY, JSON.stringify(current));
    } catch {
      // Without storage the page only comes back as a new start.
    }
  };
  keep({});
  let panel = restored && { result: restored.result, scrollTop: restored.scrollTop };
  const takePanel = () => {
    const taken = panel;
    panel = null;
    return taken;
  };
  return { restored, takePanel, keep };
}

/** Puts the text box's text back when the page came back, then keeps it and the route as they change. */
export function followPage(session: PageSession, app: AppStore, win: Pick<Window, 'addEventListener' | 'location'> = window): void {
  if (session.restored) app.getState().setInputText(session.restored.inputText);
  win.addEventListener('hashchange', () => session.keep({ hash: win.location.hash }));
  app.subscribe((state, previous) => {
    if (state.inputText !== previous.inputText) session.keep({ inputText: state.inputText });
  });
}
