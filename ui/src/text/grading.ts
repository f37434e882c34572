// Everything that grades texts, loaded on demand: the formula and the syllable counter are
// among the largest parts of the page, and a start with no text needs neither.
export { readingGrade } from './readingLevel';
export { hardSentences, hardSummary } from './hardSentences';
