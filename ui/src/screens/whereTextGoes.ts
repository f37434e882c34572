/** Where the user's text goes, said the same way wherever the program says it. */
export const WHERE_TEXT_GOES = 'Your text is sent to the Lucidra service when you press Simplify, and never before.';
