import iconUrl from '../../assets/icon.svg';

interface Props {
  size: number;
  alt?: string;
  class?: string;
  /** Part of a drag region that moves the window. */
  dragRegion?: boolean;
}

/** The application icon at the given size in pixels. */
export function AppIcon({ size, alt = 'Lucidra', class: className, dragRegion }: Props) {
  return (
    <img
      src={iconUrl}
      width={size}
      height={size}
      alt={alt}
      class={className}
      draggable={false}
      data-drag-region={dragRegion ? '' : undefined}
    />
  );
}
