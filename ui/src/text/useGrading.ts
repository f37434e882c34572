import { useEffect, useState } from 'preact/hooks';

export type Grading = typeof import('./grading');

let loaded: Grading | null = null;
let loading: Promise<Grading> | null = null;

/** Fetches the grading code once for the page; later calls get the same promise. */
export function loadGrading(): Promise<Grading> {
  loading ??= import('./grading').then((grading) => (loaded = grading));
  return loading;
}

/** The grading code once it is there, null until then; fetched only when `wanted`. */
export function useGrading(wanted: boolean): Grading | null {
  const [grading, setGrading] = useState(loaded);
  useEffect(() => {
    if (wanted && !grading) void loadGrading().then(setGrading);
  }, [wanted, grading]);
  return grading;
}
