import { useStore } from '../../stores/useStore';
import { useServices } from '../services';

/** "Keep a history on this computer": on by default; turning it off deletes what is kept. */
export function HistoryChoice() {
  const { history } = useServices();
  const keep = useStore(history, (state) => state.keep);
  return (
    <section class="section">
      <h2 class="section-heading">History</h2>
      <label class="check-row">
        <input type="checkbox" checked={keep} onChange={(event) => history.getState().setKeep(event.currentTarget.checked)} />
        Keep a history on this computer
      </label>
    </section>
  );
}
