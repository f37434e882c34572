import { useEffect } from 'preact/hooks';
import { createStore } from 'zustand/vanilla';
import { hostSettings } from '../bridge';
import { GLOBAL_SHORTCUT } from '../buildSettings';
import { useStore } from '../stores/useStore';

/**
 * The global shortcut, for every text that names it: the saved one until the panel's page has
 * registered one, then the one it holds.
 */
export const shortcutStore = createStore<{ shortcut: string; held: boolean }>()(() => ({ shortcut: GLOBAL_SHORTCUT, held: false }));

let asked = false;
export function useCurrentShortcut(): string {
  useEffect(() => {
    if (asked) return;
    asked = true;
    hostSettings.get().then(
      ({ shortcut }) => !shortcutStore.getState().held && shortcutStore.setState({ shortcut }),
      () => undefined,
    );
  }, []);
  return useStore(shortcutStore, (state) => state.shortcut);
}

/** The settings page asks the panel's page, which holds the shortcut, for a new one... */
export const CHANGE_EVENT = 'shortcut-change';
/** ...and hears back the shortcut now held, or why the wanted one was refused. */
export const CHANGED_EVENT = 'shortcut-changed';
export type ChangeAnswer = { shortcut: string } | { error: string };
