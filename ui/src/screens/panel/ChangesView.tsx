import { wordChanges } from '../../text/wordChanges';

/** The rewrite with the words it removed struck through and those it added underlined, each named for screen readers. */
export function ChangesView({ original, rewrite }: { original: string; rewrite: string }) {
  return (
    <>
      {wordChanges(original, rewrite).map(({ kind, text }) =>
        kind === 'kept' ? (
          text
        ) : kind === 'added' ? (
          <ins>
            <span class="sr-only">[added: </span>
            {text}
            <span class="sr-only">]</span>
          </ins>
        ) : (
          <del>
            <span class="sr-only">[removed: </span>
            {text}
            <span class="sr-only">]</span>
          </del>
        ),
      )}
    </>
  );
}
