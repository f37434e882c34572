import type { DownloadEvent, UpdateMetadata } from '../bridge';

export interface UpdateView {
  setUpdating(updating: boolean): void;
  setStatus(status: string): void;
  setProgress(percent: number): void;
}

export interface Updater {
  check(): Promise<UpdateMetadata | null>;
  downloadAndInstall(rid: number, onEvent: (event: DownloadEvent) => void): Promise<void>;
  restart(): Promise<void>;
}

export interface DownloadProgress {
  total: number;
  received: number;
  /** Percent of the download; not capped here (the bar caps its width). */
  percent: number;
  status: string | null;
}

export const startProgress = (): DownloadProgress => ({ total: 0, received: 0, percent: 0, status: null });

/** Folds one download event into the progress. Without a known length the percent stays 0. */
export function applyDownloadEvent(progress: DownloadProgress, event: DownloadEvent): DownloadProgress {
  switch (event.event) {
    case 'Started': {
      const length = event.data?.contentLength;
      return typeof length === 'number' && length !== 0 ? { ...progress, total: length } : progress;
    }
    case 'Progress': {
      const received = progress.received + (Number(event.data?.chunkLength) || 0);
      const percent = progress.total > 0 ? (received / progress.total) * 100 : progress.percent;
      return { ...progress, received, percent };
    }
    case 'Finished':
      return { ...progress, status: 'Installing...' };
    default:
      return progress;
  }
}

/**
 * Checks for an update and applies it. Any failure returns the view silently to the screens
 * it showed before; there is no retry before the next page load.
 */
export async function runUpdateFlow(updater: Updater, view: UpdateView): Promise<void> {
  try {
    const update = await updater.check();
    if (!update) return;
    view.setUpdating(true);
    view.setStatus(`Downloading v${update.version}...`);
    let progress = startProgress();
    await updater.downloadAndInstall(update.rid, (event) => {
      const next = applyDownloadEvent(progress, event);
      if (next.percent !== progress.percent) view.setProgress(next.percent);
      if (next.status !== progress.status && next.status) view.setStatus(next.status);
      progress = next;
    });
    view.setStatus('Restarting...');
    await updater.restart();
  } catch {
    view.setUpdating(false);
  }
}
