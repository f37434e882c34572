import { FONTS, SPACINGS, TEXT_SIZES, type ReadingChoices, type ReadingFont, type Spacing } from '../../stores/readingStore';
import { useStore } from '../../stores/useStore';
import { useServices } from '../services';
import { ReadAloudChoice } from './ReadAloudChoice';

const SPACING_LABELS: Record<Spacing, string> = { normal: 'Normal', wide: 'Wide' };
const FONT_LABELS: Record<ReadingFont, string> = { system: 'The system’s font', atkinson: 'Atkinson Hyperlegible', opendyslexic: 'OpenDyslexic' };

interface Field<K extends keyof ReadingChoices> {
  id: string;
  label: string;
  key: K;
  options: ReadonlyArray<{ value: ReadingChoices[K]; label: string }>;
}

const SIZE: Field<'textSize'> = { id: 'text-size', label: 'Text size', key: 'textSize', options: TEXT_SIZES.map((size) => ({ value: size, label: `${size} %` })) };
const SPACING: Field<'spacing'> = { id: 'spacing', label: 'Spacing', key: 'spacing', options: SPACINGS.map((value) => ({ value, label: SPACING_LABELS[value] })) };
const FONT: Field<'font'> = { id: 'font', label: 'Font', key: 'font', options: FONTS.map((value) => ({ value, label: FONT_LABELS[value] })) };

/** "Reading": text size, spacing and font for both windows, the marks on hard sentences, and how
 * Listen reads. */
export function ReadingChoice() {
  const { reading } = useServices();
  const choices = useStore(reading, (state) => state);
  const select = <K extends keyof ReadingChoices>({ id, label, key, options }: Field<K>) => (
    <div class="reading-field">
      <label class="reading-label" for={id}>
        {label}
      </label>
      <select
        id={id}
        class="settings-select"
        value={String(choices[key])}
        onChange={(event) => {
          const picked = options.find((option) => String(option.value) === event.currentTarget.value);
          if (picked) reading.getState().choose({ [key]: picked.value });
        }}
      >
        {options.map((option) => (
          <option key={String(option.value)} value={String(option.value)}>
            {option.label}
          </option>
        ))}
      </select>
    </div>
  );
  return (
    <section class="section">
      <h2 class="section-heading">Reading</h2>
      {select(SIZE)}
      {select(SPACING)}
      {select(FONT)}
      <label class="check-row">
        <input type="checkbox" checked={choices.markHard} onChange={(event) => reading.getState().choose({ markHard: event.currentTarget.checked })} />
        Mark hard sentences as I type
      </label>
      <ReadAloudChoice />
    </section>
  );
}
