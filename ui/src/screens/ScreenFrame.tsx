import type { ComponentChildren } from 'preact';

interface Props {
  title: string;
  action: string;
  onAction(): void;
  class?: string;
  children: ComponentChildren;
}

/** A screen with a plain header (its name and one action) over a body that scrolls. */
export function ScreenFrame({ title, action, onAction, class: className, children }: Props) {
  return (
    <main class={`screen framed ${className ?? ''}`}>
      <header class="bar">
        <h1 class="bar-title">{title}</h1>
        <button type="button" class="text-button brand" onClick={onAction}>
          {action}
        </button>
      </header>
      <div class="scroll-body">{children}</div>
    </main>
  );
}
