import { createStore, type Mutate, type StoreApi } from 'zustand/vanilla';
import { persist } from 'zustand/middleware';
import { usageOf, type BillingStatus } from '../api/service';
import { STORAGE_KEY } from '../buildSettings';
import { envelopeStorage } from './envelopeStorage';

export interface AppState {
  token: string | null;
  isSignedIn: boolean;
  inputText: string;
  persona: string;
  usageCount: number;
  usageLimit: number;
  hasSeenWelcome: boolean;
  /** The last sign-in failure of this page, shown by the sign-in screen; never stored. */
  signInError: string | null;
  setToken(token: string | null | undefined): void;
  clearToken(): void;
  setInputText(text: string): void;
  setPersona(id: string): void;
  incrementUsage(): void;
  resetUsage(): void;
  setUsageFromServer(count: number, limit: number): void;
  markWelcomeSeen(): void;
  setSignInError(message: string | null): void;
  /**
   * Loads the month's usage with the token and takes up its figures, `fallbackLimit` where the
   * answer has no limit (each screen has its own). Resolves with the answer, or null without a
   * token; rejects when the request fails, leaving the figures as they were.
   */
  refreshUsage(load: (token: string) => Promise<BillingStatus>, fallbackLimit: number): Promise<BillingStatus | null>;
}

/** The protected per-user storage of the token (the host's credential store). */
export interface TokenStore {
  get(): Promise<string | null>;
  set(token: string): Promise<void>;
  remove(): Promise<void>;
}

export interface AppStoreOptions {
  tokenStore: TokenStore;
  storage?: () => Storage | undefined;
  /** Where changes written by another window are announced (the window's "storage" events). */
  events?: Pick<Window, 'addEventListener'>;
}

type Persisted = Pick<AppState, 'isSignedIn' | 'persona' | 'usageCount' | 'usageLimit' | 'hasSeenWelcome'>;

const VERSION = 0;

export type AppStore = ReturnType<typeof createAppStore>;

export function createAppStore({ tokenStore, storage = () => window.localStorage, events = window }: AppStoreOptions) {
  // Stores a token in the token store, or removes it there when there is none to keep.
  const keep = (token: string | null) => (token ? tokenStore.set(token) : tokenStore.remove()).catch(() => undefined);
  let legacyToken: string | null = null;

  // persist wraps setState to write the entry; values read back at load (the token) go through
  // the store's own setState instead, so that loading writes nothing.
  let setQuiet: (partial: Partial<AppState>) => void = () => undefined;
  const entry = envelopeStorage<Persisted>(VERSION, storage);
  const partialize = ({ isSignedIn, persona, usageCount, usageLimit, hasSeenWelcome }: AppState): Persisted => ({
    isSignedIn,
    persona,
    usageCount,
    usageLimit,
    hasSeenWelcome,
  });
  const persisted = persist<AppState, [], [], Persisted>(
    (set, get) => ({
      token: null,
      isSignedIn: false,
      inputText: '',
      persona: 'plain-english',
      usageCount: 0,
      usageLimit: 0,
      hasSeenWelcome: false,
      signInError: null,
      setToken: (token) => {
        // An empty token signs in all the same, but is no token to send: it counts as none.
        const value = typeof token === 'string' && token ? token : null;
        set({ token: value, isSignedIn: true });
        void keep(value);
      },
      clearToken: () => {
        set({ token: null, isSignedIn: false, inputText: '', usageCount: 0, usageLimit: 0 });
        void keep(null);
      },
      setInputText: (inputText) => set({ inputText }),
      setPersona: (persona) => set({ persona }),
      incrementUsage: () => set({ usageCount: get().usageCount + 1 }),
      resetUsage: () => set({ usageCount: 0 }),
      setUsageFromServer: (usageCount, usageLimit) => set({ usageCount, usageLimit }),
      markWelcomeSeen: () => set({ hasSeenWelcome: true }),
      setSignInError: (signInError) => set({ signInError }),
      refreshUsage: async (load, fallbackLimit) => {
        const { token } = get();
        if (!token) return null;
        const status = await load(token);
        const { used, limit } = usageOf(status, fallbackLimit);
        set({ usageCount: used, usageLimit: limit });
        return status;
      },
    }),
    {
      name: STORAGE_KEY,
      version: VERSION,
      storage: entry,
      partialize,
      // What a load leaves in memory is this window's own state from then on: a later write
      // stores only the fields changed after it.
      onRehydrateStorage: () => (state) => state && entry.remember(partialize(state)),
      // One level deep: each stored member replaces the field of its name. The actions
      // are code, never data, so a stored member of an action's name is ignored; a stored
      // token is taken out to go to the token store.
      merge: (stored, current) => {
        const next: Record<string, unknown> = { ...current };
        for (const [key, value] of Object.entries((stored ?? {}) as Record<string, unknown>)) {
          if (key === 'token') {
            legacyToken = typeof value === 'string' && value ? value : null;
            next.token = legacyToken;
          } else if (typeof next[key] !== 'function') {
            next[key] = value;
          }
        }
        return next as unknown as AppState;
      },
    },
  );
  const store = createStore<AppState>()((set, get, api) => {
    setQuiet = set;
    return persisted(set, get, api as never);
  }) as Mutate<StoreApi<AppState>, [['zustand/persist', Persisted]]>;

  // Counts the sign-ins and sign-outs, so that a late answer of the token store never overwrites them.
  let tokenChanges = 0;
  store.subscribe((state, previous) => {
    if (state.token !== previous.token || state.isSignedIn !== previous.isSignedIn) tokenChanges++;
  });
  const readTokenBack = () => {
    const asked = tokenChanges;
    tokenStore.get().then(
      (token) => {
        if (asked === tokenChanges && typeof token === 'string' && token) setQuiet({ token });
      },
      () => undefined,
    );
  };

  if (legacyToken !== null) {
    // A token found in the plain entry moves to the token store and out of the entry. The entry is
    // rewritten once the token store has answered, also when it refused: then the token lives on in
    // memory only, never in plain storage.
    const rewriteEntry = () => store.setState({});
    tokenStore.set(legacyToken).then(rewriteEntry, rewriteEntry);
  } else {
    readTokenBack();
  }

  events.addEventListener('storage', (event) => {
    if ((event as StorageEvent).key !== STORAGE_KEY) return;
    // Another window wrote the entry: take up its persisted fields, so that this window's next
    // write keeps them, and follow its sign-in state for the token.
    const wasSignedIn = store.getState().isSignedIn;
    void store.persist.rehydrate().then(() => {
      const { isSignedIn } = store.getState();
      if (!isSignedIn) setQuiet({ token: null });
      else if (!wasSignedIn) readTokenBack();
    });
  });

  return store;
}

