import type { Persona } from '../api/service';

// The catalogue of personas as the UI offers it: the built-in entry used before the service's
// list arrives, and the fixed order of the categories.

export const DEFAULT_PERSONA = 'plain-english';

export const CATEGORY_ORDER = [
  'Age-Based',
  'Professional',
  'Accessibility',
  'Executive & Business',
  'Education',
  'Personal & Everyday',
  'Specialized',
  'Tone',
] as const;

export const BUILT_IN_PERSONAS: readonly Persona[] = [
  {
    id: DEFAULT_PERSONA,
    name: 'Plain English / General Audience',
    category: 'Age-Based',
    description: 'Plain English for any adult reader',
    tier_required: 'free',
  },
];

export interface PersonaGroup {
  category: string;
  personas: Persona[];
}

/**
 * The groups in the category order, each keeping the list's order. Categories compare exactly;
 * personas of any other category are not offered, and empty groups are left out.
 */
export function groupPersonas(list: readonly Persona[]): PersonaGroup[] {
  return CATEGORY_ORDER.map((category) => ({
    category,
    personas: list.filter((persona) => persona.category === category),
  })).filter((group) => group.personas.length > 0);
}

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/**
 * The usable records of a persona-list answer, or null when the answer is not a list. A record
 * without a text id, name and category cannot be offered and is left out; a missing
 * description or tier reads as empty.
 */
export function personaListOf(answer: unknown): Persona[] | null {
  if (!Array.isArray(answer)) return null;
  return answer.flatMap((entry: unknown) => {
    if (!entry || typeof entry !== 'object') return [];
    const record = entry as Record<string, unknown>;
    if (typeof record.id !== 'string' || typeof record.name !== 'string' || typeof record.category !== 'string') return [];
    return [
      {
        id: record.id,
        name: record.name,
        category: record.category,
        description: text(record.description),
        tier_required: text(record.tier_required),
      },
    ];
  });
}
