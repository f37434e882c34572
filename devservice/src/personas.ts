// The persona catalogue: the audiences a text can be rewritten for, and how each shapes the text.
import type { Category } from './categories.ts';
import type { PlanName } from './plans.ts';
import type { Style } from './rewrite/style.ts';

export interface Persona {
  id: string;
  name: string;
  category: Category;
  description: string;
  tier_required: PlanName;
}

interface Entry extends Persona {
  style?: Partial<Style>;
}

const entries: Entry[] = [
  { id: 'plain-english', name: 'Plain English / General Audience', category: 'Age-Based', description: 'Plain English for any adult reader', tier_required: 'free' },
  { id: 'young-children', name: 'Young Children (6-8)', category: 'Age-Based', description: 'Very short sentences and everyday words for early readers', tier_required: 'free', style: { maxWords: 10 } },
  { id: 'preteens', name: 'Preteens (9-12)', category: 'Age-Based', description: 'Short, clear sentences for middle-grade readers', tier_required: 'pro', style: { maxWords: 14 } },
  { id: 'teenagers', name: 'Teenagers (13-17)', category: 'Age-Based', description: 'Direct and relaxed, without talking down', tier_required: 'pro', style: { maxWords: 18, contractions: 'contract' } },
  { id: 'older-adults', name: 'Older Adults', category: 'Age-Based', description: 'Clear, unhurried wording with one idea per sentence', tier_required: 'pro', style: { maxWords: 16 } },

  { id: 'patients', name: 'Patients (from Healthcare Staff)', category: 'Professional', description: 'Medical instructions a patient can act on', tier_required: 'free' },
  { id: 'legal-clients', name: 'Clients (from Lawyers)', category: 'Professional', description: 'Legal advice without the legal language', tier_required: 'pro' },
  { id: 'non-technical-users', name: 'Non-Technical Users', category: 'Professional', description: 'Technical explanations for people who are not engineers', tier_required: 'pro' },

  { id: 'easy-read', name: 'Easy Read', category: 'Accessibility', description: 'One short sentence per line for readers with learning disabilities', tier_required: 'free', style: { maxWords: 10, sentencePerLine: true } },
  { id: 'dyslexia-friendly', name: 'Dyslexia Friendly', category: 'Accessibility', description: 'Short sentences, each on its own line', tier_required: 'pro', style: { sentencePerLine: true } },
  { id: 'english-learners', name: 'English Learners', category: 'Accessibility', description: 'Common words and full verb forms for second-language readers', tier_required: 'pro', style: { contractions: 'expand' } },

  { id: 'executive-summary', name: 'Executive Summary', category: 'Executive & Business', description: 'Brief and to the point for busy decision makers', tier_required: 'free' },
  { id: 'customers', name: 'Customers', category: 'Executive & Business', description: 'Friendly and clear wording for customer messages', tier_required: 'pro', style: { contractions: 'contract' } },
  { id: 'team-update', name: 'Team Update', category: 'Executive & Business', description: 'A clear status update for colleagues', tier_required: 'pro' },

  { id: 'students', name: 'Students', category: 'Education', description: 'Study material explained step by step', tier_required: 'free' },
  { id: 'parents', name: 'Parents', category: 'Education', description: 'School letters that parents can read at a glance', tier_required: 'pro' },
  { id: 'teachers', name: 'Teachers', category: 'Education', description: 'Ready to share with a class', tier_required: 'pro' },

  { id: 'friends-and-family', name: 'Friends & Family', category: 'Personal & Everyday', description: 'Casual and warm, as you would say it aloud', tier_required: 'free', style: { contractions: 'contract' } },
  { id: 'everyday-letters', name: 'Everyday Letters & Forms', category: 'Personal & Everyday', description: 'Bills, notices and forms made readable', tier_required: 'pro' },
  { id: 'neighbours', name: 'Neighbours & Community', category: 'Personal & Everyday', description: 'Notices for a building, street or club', tier_required: 'pro', style: { contractions: 'contract' } },

  { id: 'medical-documents', name: 'Medical Documents', category: 'Specialized', description: 'Reports and leaflets in plain words', tier_required: 'free' },
  { id: 'legal-documents', name: 'Legal Documents', category: 'Specialized', description: 'Contracts and terms a layperson can follow', tier_required: 'pro' },
  { id: 'financial-documents', name: 'Financial Documents', category: 'Specialized', description: 'Statements, policies and fees made clear', tier_required: 'pro' },
  { id: 'scientific-papers', name: 'Scientific Papers', category: 'Specialized', description: 'Research findings for the general public', tier_required: 'pro' },

  { id: 'friendly', name: 'Friendly', category: 'Tone', description: 'Warm and relaxed', tier_required: 'free', style: { contractions: 'contract' } },
  { id: 'formal', name: 'Formal', category: 'Tone', description: 'Polite and precise, without stiffness', tier_required: 'pro', style: { contractions: 'expand' } },
  { id: 'confident', name: 'Confident', category: 'Tone', description: 'Direct statements without hedging', tier_required: 'pro', style: { maxWords: 16 } },
];

export const personas: readonly Persona[] = entries.map(({ style: _style, ...persona }) => persona);

export function findPersona(id: string): Entry | undefined {
  return entries.find((entry) => entry.id === id);
}
