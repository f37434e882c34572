import { lazyComponent } from '../../lazyComponent';

// The result card's changes view loads when a result first shows, not at start; the reading
// level's grading code loads on demand through useGrading.

export const LazyChangesView = lazyComponent(() => import('./ChangesView').then((module) => module.ChangesView));
