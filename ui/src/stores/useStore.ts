import { useEffect, useState } from 'preact/hooks';
import type { StoreApi } from 'zustand/vanilla';

/** Reads a value from a store and renders again whenever that value changes. */
export function useStore<S, T>(store: StoreApi<S>, select: (state: S) => T): T {
  const [value, setValue] = useState(() => select(store.getState()));
  useEffect(() => {
    // The store may have changed between the first render and this subscription.
    setValue(() => select(store.getState()));
    return store.subscribe((state) => setValue(() => select(state)));
  }, [store]);
  return value;
}
