// The persona categories, in the catalogue's order. Both the catalogue and the rewrite styles
// name them, so they live here, below both.
export const CATEGORIES = [
  'Age-Based',
  'Professional',
  'Accessibility',
  'Executive & Business',
  'Education',
  'Personal & Everyday',
  'Specialized',
  'Tone',
] as const;

export type Category = (typeof CATEGORIES)[number];
