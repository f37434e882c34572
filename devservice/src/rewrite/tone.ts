// Contracts or expands common verb forms to make a text sound relaxed or formal.

const PAIRS: ReadonlyArray<readonly [string, string]> = [
  ['do not', "don't"], ['does not', "doesn't"], ['did not', "didn't"], ['is not', "isn't"],
  ['are not', "aren't"], ['was not', "wasn't"], ['were not', "weren't"], ['cannot', "can't"],
  ['will not', "won't"], ['would not', "wouldn't"], ['should not', "shouldn't"],
  ['could not', "couldn't"], ['have not', "haven't"], ['has not', "hasn't"], ['I am', "I'm"],
  ['you are', "you're"], ['we are', "we're"], ['they are', "they're"], ['it is', "it's"],
  ['that is', "that's"], ['there is', "there's"], ['we will', "we'll"], ['you will', "you'll"],
  ['I will', "I'll"], ['let us', "let's"],
];

export type Contractions = 'contract' | 'expand';

function replaceAll(text: string, from: string, to: string): string {
  const pattern = new RegExp(`\\b${from.replace(/'/g, "['’]")}(?![\\w'’])`, 'gi');
  return text.replace(pattern, (found) => (/^[A-Z]/.test(found) ? to[0]!.toUpperCase() + to.slice(1) : to));
}

export function adjustContractions(text: string, mode: Contractions): string {
  let result = text;
  for (const [long, short] of PAIRS) {
    result = mode === 'contract' ? replaceAll(result, long, short) : replaceAll(result, short, long);
  }
  return result;
}
