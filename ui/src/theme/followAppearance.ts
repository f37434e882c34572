import { themeOf, type AppearanceStore } from '../stores/appearanceStore';

/**
 * Puts the chosen theme on the document element, and keeps it there as the choice or the
 * system's preference change. Called before the first render, so that the panel never shows
 * the other theme first.
 */
export function followAppearance(store: AppearanceStore, root: HTMLElement = document.documentElement): void {
  const light = window.matchMedia('(prefers-color-scheme: light)');
  const apply = () => {
    root.dataset.theme = themeOf(store.getState().appearance, light.matches);
  };
  apply();
  store.subscribe(apply);
  light.addEventListener('change', apply);
}
