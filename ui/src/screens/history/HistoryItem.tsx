import { useState } from 'preact/hooks';
import { writeClipboardText } from '../../clipboard';
import type { HistoryEntry } from '../../stores/historyStore';

interface Props {
  entry: HistoryEntry;
  personaName: string;
  onDelete(): void;
}

/** One kept simplification: when, for whom, the start of the original, the rewrite; Copy and Delete. */
export function HistoryItem({ entry, personaName, onDelete }: Props) {
  const [copied, setCopied] = useState(false);
  const when = new Date(entry.time).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
  const copy = async () => setCopied(await writeClipboardText(entry.rewrite));

  return (
    <li class="box history-entry">
      <p class="history-meta small label">
        <time dateTime={new Date(entry.time).toISOString()}>{when}</time>
        <span>{personaName}</span>
      </p>
      <p class="history-original small">{entry.original}</p>
      <p class="history-rewrite">{entry.rewrite}</p>
      <p class="history-actions">
        <button type="button" class="text-button brand" onClick={copy}>
          {copied ? 'Copied!' : 'Copy'}
          <span class="sr-only"> the rewrite of {when}</span>
        </button>
        <button type="button" class="text-button brand" onClick={onDelete}>
          Delete
          <span class="sr-only"> the entry of {when}</span>
        </button>
      </p>
    </li>
  );
}
