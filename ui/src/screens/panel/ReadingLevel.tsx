import { useGrading } from '../../text/useGrading';

/** "Grade 11 → Grade 6": how hard the original and the rewrite read; nothing when either has no grade. */
export function ReadingLevel({ original, rewrite }: { original: string; rewrite: string }) {
  const grading = useGrading(true);
  if (!grading) return null;
  const before = grading.readingGrade(original);
  const after = grading.readingGrade(rewrite);
  if (before === null || after === null) return null;
  return (
    <p class="reading-level" data-testid="reading-level">
      <span class="sr-only">Reading level: </span>
      <span aria-hidden="true">
        Grade {before} → Grade {after}
      </span>
      <span class="sr-only">
        grade {before} before, grade {after} after
      </span>
    </p>
  );
}
