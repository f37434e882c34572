/** Stands over every other screen while an update is downloaded and installed. */
export function UpdateScreen({ status, progress }: { status: string; progress: number }) {
  return (
    <main class="screen centered update">
      <h1 class="update-title">Updating Lucidra</h1>
      <p class="update-status">{status}</p>
      {progress > 0 && (
        <div class="progress" role="progressbar" aria-valuemin={0} aria-valuemax={100} aria-valuenow={Math.min(progress, 100)}>
          <div class="progress-fill" style={{ width: `${Math.min(progress, 100)}%` }} />
        </div>
      )}
    </main>
  );
}
