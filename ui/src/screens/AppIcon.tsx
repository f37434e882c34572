import iconUrl from '../../assets/icon.png';

/** The application icon at the given size in pixels. */
export function AppIcon({ size, alt = 'Lucidra', class: className }: { size: number; alt?: string; class?: string }) {
  return <img src={iconUrl} width={size} height={size} alt={alt} class={className} draggable={false} />;
}
