import { lazyComponent } from '../../lazyComponent';

// The result card's features that load when a result first shows, not at start.

export const LazyReadingLevel = lazyComponent(() => import('./ReadingLevel').then((module) => module.ReadingLevel));
export const LazyChangesView = lazyComponent(() => import('./ChangesView').then((module) => module.ChangesView));
