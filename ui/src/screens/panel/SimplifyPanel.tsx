import { useEffect, useRef, useState } from 'preact/hooks';
import { messageOf } from '../../errorText';
import { useStore } from '../../stores/useStore';
import { canSimplify } from '../../text/inputLimit';
import { loadGrading } from '../../text/useGrading';
import { PersonaPicker } from '../PersonaPicker';
import { useServices } from '../services';
import { LazyChangesView } from './features';
import { useListenKey } from './ListenControls';
import { PanelHeader } from './PanelHeader';
import { ResultCard } from './ResultCard';
import { TextInput } from './TextInput';
import { UsageLines } from './UsageLines';
import { useKeptScroll } from './useKeptScroll';
import { useTextFill } from './useTextFill';
import { useUsageRefresh } from './useUsageRefresh';

/** The main screen: the copied text in, a persona, Simplify, the rewritten text out. */
export function SimplifyPanel() {
  const { app, client, history, reading, session } = useServices();
  // Coming back after the host let the page go, the first panel shows what it showed then.
  const [kept] = useState(() => session.takePanel());
  const markHard = useStore(reading, (state) => state.markHard);
  const inputText = useStore(app, (state) => state.inputText);
  const usageCount = useStore(app, (state) => state.usageCount);
  const usageLimit = useStore(app, (state) => state.usageLimit);
  const [helpOpen, setHelpOpen] = useState(false);
  const [result, setResult] = useState<{ original: string; rewrite: string } | null>(kept?.result ?? null);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Guards against a second press that arrives before the disabled button is drawn.
  const running = useRef(false);
  const shown = useRef(true);
  useEffect(
    () => () => {
      shown.current = false;
      // Leaving the route discards the result.
      session.keep({ result: null, scrollTop: 0 });
    },
    [],
  );
  useEffect(() => session.keep({ result }), [result]);
  const body = useKeptScroll<HTMLDivElement>(kept?.scrollTop ?? 0, (scrollTop) => session.keep({ scrollTop }));

  const setInputText = (text: string) => app.getState().setInputText(text);
  const fill = useTextFill(setInputText);
  useUsageRefresh();
  useListenKey(() => (result ? { owner: 'result', text: result.rewrite } : { owner: 'input', text: app.getState().inputText }));

  const enabled = !loading && canSimplify(inputText, usageCount, usageLimit);

  const simplify = async () => {
    const { inputText: text, persona, token, usageCount: used, usageLimit: limit } = app.getState();
    if (running.current || !canSimplify(text, used, limit)) return;
    running.current = true;
    // The result card's features load while the service works.
    void loadGrading();
    void LazyChangesView.preload();
    setLoading(true);
    setError(null);
    setResult(null);
    try {
      if (!token) {
        setError('Not authenticated. Please sign in.');
        return;
      }
      const rewritten = await client.simplify(text, persona, token);
      const rewrite = typeof rewritten === 'string' ? rewritten : '';
      if (shown.current) setResult(rewrite ? { original: text, rewrite } : null);
      if (rewrite) history.getState().add({ persona, original: text, rewrite });
      // A use counts also when the panel was left meanwhile.
      app.getState().incrementUsage();
    } catch (failure) {
      if (shown.current) setError(messageOf(failure) || 'Simplification failed');
    } finally {
      running.current = false;
      if (shown.current) setLoading(false);
    }
  };

  const edit = (text: string) => {
    setInputText(text);
    fill.forget();
  };
  const clear = () => {
    edit('');
    setResult(null);
    setError(null);
  };

  return (
    <main class="screen framed">
      <h1 class="sr-only">Lucidra: simplify text</h1>
      <PanelHeader helpOpen={helpOpen} onToggleHelp={() => setHelpOpen((open) => !open)} />
      <div class="scroll-body panel-body" ref={body}>
        <TextInput
          text={inputText}
          source={fill.source}
          showClear={inputText !== '' || !!result}
          markHard={markHard}
          onText={edit}
          onClear={clear}
          onSubmit={() => void simplify()}
        />
        <PersonaPicker />
        <button type="button" class="button primary wide" disabled={!enabled} onClick={simplify}>
          {loading ? 'Simplifying...' : 'Simplify'}
        </button>
        <UsageLines />
        {error !== null && (
          <div class="error-box" role="alert">
            {error}
          </div>
        )}
        {/* Present from the start, so that a result arriving in it is announced. */}
        <div aria-live="polite" class="result-region">
          {result && <ResultCard original={result.original} text={result.rewrite} />}
        </div>
      </div>
      <footer class="panel-footer">
        <button type="button" class="text-button sign-out" onClick={() => app.getState().clearToken()}>
          Sign Out
        </button>
      </footer>
    </main>
  );
}
