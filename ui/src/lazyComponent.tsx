import type { ComponentType, FunctionComponent } from 'preact';
import { useEffect, useState } from 'preact/hooks';

// A component whose code loads on demand, in a script of its own: the page's first paint does not
// wait for features that a start does not use. Until its script is there it draws nothing.

export type LazyComponent<P> = FunctionComponent<P> & { preload(): Promise<unknown> };

export function lazyComponent<P>(load: () => Promise<ComponentType<P>>): LazyComponent<P> {
  let loaded: ComponentType<P> | null = null;
  let loading: Promise<unknown> | null = null;
  const preload = () =>
    (loading ??= load().then(
      (component) => {
        loaded = component;
      },
      // A failed load may be tried again by the next use.
      () => {
        loading = null;
      },
    ));
  const Lazy: FunctionComponent<P> = (props) => {
    const [, redraw] = useState(0);
    useEffect(() => {
      if (!loaded) void preload().then(() => redraw(1));
    }, []);
    const Loaded = loaded as ComponentType<P> | null;
    return Loaded ? <Loaded {...props} /> : null;
  };
  return Object.assign(Lazy, { preload });
}
