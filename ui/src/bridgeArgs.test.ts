import { describe, expect, it } from 'vitest';
import { MAX_DEPTH, MAX_VALUES, unsendableArgs } from './bridgeArgs';

function nested(levels: number): unknown {
  let value: unknown = 'leaf';
  for (let i = 0; i < levels; i++) value = [value];
  return value;
}

const cycle: Record<string, unknown> = { name: 'a' };
cycle.self = { back: cycle };

// Each level holds the next one twice: small in memory, 2^40 values once written out.
let shared: unknown = 'leaf';
for (let i = 0; i < 40; i++) shared = { left: shared, right: shared };

class Settings {
  shortcut = 'Ctrl+Q';
}

describe('unsendableArgs', () => {
  it.each<[string, Record<string, unknown>]>([
    ['nothing', {}],
    ['JSON values', { config: { shortcut: 'Ctrl+Shift+A', list: [1, -2.5, true, null, 'é 😀'] } }],
    ['undefined members, left out as JSON does', { rid: 3, channel: undefined, nested: { a: undefined } }],
    ['a prototype-less object', { config: Object.assign(Object.create(null), { a: 1 }) }],
    ['one value used twice without a cycle', { a: { pair: [cycle.name, cycle.name] }, b: [[1], [1]] }],
    [`${MAX_DEPTH} levels`, { deep: nested(MAX_DEPTH - 1) }],
  ])('lets %s through', (_, args) => {
    expect(unsendableArgs('save_config', args)).toBeNull();
  });

  it.each<[string, Record<string, unknown>, string]>([
    ['a function', { config: { shortcut: () => 'x' } }, 'invalid args `config` for command `cmd`: config.shortcut is a function, which cannot be sent'],
    ['a symbol', { text: Symbol('s') }, 'invalid args `text` for command `cmd`: text is a symbol, which cannot be sent'],
    ['a BigInt', { rid: 10n }, 'invalid args `rid` for command `cmd`: rid is a BigInt, which cannot be sent'],
    ['NaN', { list: [1, NaN] }, 'invalid args `list` for command `cmd`: list[1] is NaN, which JSON cannot carry'],
    ['Infinity', { n: -Infinity }, 'invalid args `n` for command `cmd`: n is -Infinity, which JSON cannot carry'],
    ['undefined in an array', { list: [undefined] }, 'invalid args `list` for command `cmd`: list[0] is undefined, which JSON cannot carry'],
    ['a hole in an array', { list: [1, , 3] }, 'invalid args `list` for command `cmd`: list[1] is undefined, which JSON cannot carry'],
    ['a cycle', { config: cycle }, 'invalid args `config` for command `cmd`: config.self.back contains itself (a cycle), which cannot be sent'],
    ['an array holding itself', (() => { const a: unknown[] = []; a.push(a); return { a }; })(), 'invalid args `a` for command `cmd`: a[0] contains itself (a cycle), which cannot be sent'],
    ['a very deep value', { deep: nested(30_000) }, `invalid args \`deep\` for command \`cmd\`: deep${'[0]'.repeat(MAX_DEPTH - 1)} is nested more than ${MAX_DEPTH} levels deep`],
    ['one level too many', { deep: nested(MAX_DEPTH) }, `invalid args \`deep\` for command \`cmd\`: deep${'[0]'.repeat(MAX_DEPTH - 1)} is nested more than ${MAX_DEPTH} levels deep`],
    ['parts shared to an enormous size', { tree: shared }, `invalid args \`tree\` for command \`cmd\`: more than ${MAX_VALUES} values in all`],
    ['a Map', { m: new Map([[1, 2]]) }, 'invalid args `m` for command `cmd`: m is a Map; only plain objects and arrays can be sent'],
    ['a Date', { when: new Date(0) }, 'invalid args `when` for command `cmd`: when is a Date; only plain objects and arrays can be sent'],
    ['a class instance', { config: new Settings() }, 'invalid args `config` for command `cmd`: config is a Settings; only plain objects and arrays can be sent'],
    ['a getter that throws', { get config() { throw new Error('no'); } }, 'invalid args for command `cmd`: a value could not be read'],
  ])('refuses %s, naming where it is', (_, args, error) => {
    expect(unsendableArgs('cmd', args)).toBe(error);
  });

  it('refuses arguments that are no plain object', () => {
    expect(unsendableArgs('cmd', [1] as unknown as Record<string, unknown>)).toBe('invalid args for command `cmd`: expected a plain object');
    expect(unsendableArgs('cmd', null as unknown as Record<string, unknown>)).toBe('invalid args for command `cmd`: expected a plain object');
  });
});
