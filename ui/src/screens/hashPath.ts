import { useEffect, useState } from 'preact/hooks';

/** The route path of a location hash: "" is "/", letter case is ignored, one trailing "/" too. */
export function routePath(hash: string): string {
  const path = hash.replace(/^#/, '').toLowerCase();
  if (path === '') return '/';
  return path.length > 1 && path.endsWith('/') ? path.slice(0, -1) : path;
}

export function navigate(path: string): void {
  window.location.hash = path;
}

/** The current route path, following every change of the fragment (also by the host). */
export function useRoutePath(): string {
  const [path, setPath] = useState(() => routePath(window.location.hash));
  useEffect(() => {
    const follow = () => setPath(routePath(window.location.hash));
    follow();
    window.addEventListener('hashchange', follow);
    return () => window.removeEventListener('hashchange', follow);
  }, []);
  return path;
}
