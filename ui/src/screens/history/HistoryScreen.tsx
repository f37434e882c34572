import { useStore } from '../../stores/useStore';
import { navigate } from '../hashPath';
import { ScreenFrame } from '../ScreenFrame';
import { useServices } from '../services';
import { usePersonaList } from '../usePersonaList';
import { HistoryItem } from './HistoryItem';

/** The "/history" route: the recent simplifications kept on this computer. */
export function HistoryScreen() {
  const { history, personas } = useServices();
  const keep = useStore(history, (state) => state.keep);
  const entries = useStore(history, (state) => state.entries);
  // Personas are named as the panel's list names them; one the list lacks shows its id.
  const { list } = usePersonaList(personas.panel, []);
  const nameOf = (id: string) => list.find((persona) => persona.id === id)?.name ?? id;

  return (
    <ScreenFrame title="History" action="Back" onAction={() => navigate('/')} class="history">
      {!keep ? (
        <p class="subtitle">History is off. You can turn it on in Settings.</p>
      ) : entries.length === 0 ? (
        <p class="subtitle">No simplifications kept yet.</p>
      ) : (
        <>
          <ul class="history-list" aria-label="Recent simplifications">
            {entries.map((entry) => (
              <HistoryItem key={entry.id} entry={entry} personaName={nameOf(entry.persona)} onDelete={() => history.getState().remove(entry.id)} />
            ))}
          </ul>
          <button type="button" class="button secondary body-text wide" onClick={() => history.getState().clear()}>
            Clear All
          </button>
        </>
      )}
    </ScreenFrame>
  );
}
