/** Stands for a screen that is not built yet. */
export function Placeholder({ title }: { title: string }) {
  return (
    <main class="screen placeholder">
      <h1 class="title">{title}</h1>
    </main>
  );
}
