// Which arguments a bridge call can carry. The web view copies the arguments and the host reads
// them as JSON; a value that fails on the way (a function, a cycle, a value nested very deep)
// used to leave the call waiting for ever, so such a call is refused before it is sent.
//
// The rule: JSON values only. Plain objects and arrays, strings, booleans, null and finite
// numbers; undefined as an object member is left out, as JSON does. At most MAX_DEPTH levels of
// nesting and MAX_VALUES values in all, so that a call can neither exhaust the engine's stack nor
// grow without bound through shared parts.

export const MAX_DEPTH = 64;
export const MAX_VALUES = 100_000;

function kindOf(value: object): string {
  const name = Object.getPrototypeOf(value)?.constructor?.name;
  return typeof name === 'string' && name !== '' ? `a ${name}` : 'an object of a class';
}

function isPlainObject(value: object): boolean {
  const prototype = Object.getPrototypeOf(value);
  return prototype === Object.prototype || prototype === null;
}

/**
 * Why the arguments of a call to `cmd` cannot be sent, in the form of the host's own refusals
 * ("invalid args `name` for command `cmd`: …"), or null when they can.
 */
export function unsendableArgs(cmd: string, args: Record<string, unknown>): string | null {
  const path: object[] = [];
  let values = 0;

  // The problem with `value`, found at `where` (a path such as config.items[2]), or null.
  function problem(value: unknown, where: string, depth: number): string | null {
    if (++values > MAX_VALUES) return `more than ${MAX_VALUES} values in all`;
    switch (typeof value) {
      case 'string':
      case 'boolean':
        return null;
      case 'number':
        return Number.isFinite(value) ? null : `${where} is ${value}, which JSON cannot carry`;
      case 'function':
        return `${where} is a function, which cannot be sent`;
      case 'symbol':
        return `${where} is a symbol, which cannot be sent`;
      case 'bigint':
        return `${where} is a BigInt, which cannot be sent`;
      case 'undefined':
        return `${where} is undefined, which JSON cannot carry`;
    }
    if (value === null) return null;
    const object = value as object;
    if (path.includes(object)) return `${where} contains itself (a cycle), which cannot be sent`;
    if (depth >= MAX_DEPTH) return `${where} is nested more than ${MAX_DEPTH} levels deep`;
    path.push(object);
    try {
      if (Array.isArray(object)) {
        for (let i = 0; i < object.length; i++) {
          const found = problem(object[i], `${where}[${i}]`, depth + 1);
          if (found) return found;
        }
        return null;
      }
      if (!isPlainObject(object)) return `${where} is ${kindOf(object)}; only plain objects and arrays can be sent`;
      return members(object as Record<string, unknown>, where, depth + 1);
    } finally {
      path.pop();
    }
  }

  function members(object: Record<string, unknown>, where: string, depth: number): string | null {
    for (const key of Object.keys(object)) {
      const member = object[key];
      if (member === undefined) continue;
      const found = problem(member, `${where}.${key}`, depth);
      if (found) return found;
    }
    return null;
  }

  try {
    if (args === null || typeof args !== 'object' || Array.isArray(args) || !isPlainObject(args))
      return `invalid args for command \`${cmd}\`: expected a plain object`;
    for (const name of Object.keys(args)) {
      const value = args[name];
      if (value === undefined) continue;
      const found = problem(value, name, 1);
      if (found) return `invalid args \`${name}\` for command \`${cmd}\`: ${found}`;
    }
    return null;
  } catch {
    // A proxy or a getter that throws: what it holds cannot be known, so it is not sent.
    return `invalid args for command \`${cmd}\`: a value could not be read`;
  }
}
