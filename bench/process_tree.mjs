// A process and its descendants, and what they hold in memory, read from /proc.
import fs from 'node:fs';

export function children(pid) {
  try {
    return fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean);
  } catch {
    return [];
  }
}

// Every live process of the tree under `pid`, with its short name.
export function tree(pid) {
  const found = [];
  for (const stack = [String(pid)]; stack.length; ) {
    const p = stack.pop();
    let name;
    try {
      name = fs.readFileSync(`/proc/${p}/comm`, 'utf8').trim();
    } catch {
      continue;
    }
    found.push({ pid: p, name });
    stack.push(...children(p));
  }
  return found;
}

function rollup(pid, field) {
  try {
    const text = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    return Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0);
  } catch {
    return 0;
  }
}

// Proportional set size of a process and all its descendants, in MiB.
export function treePssMiB(pid) {
  return tree(pid).reduce((kib, { pid: p }) => kib + rollup(p, 'Pss'), 0) / 1024;
}

// Pages that only this process maps, in MiB: dirty ones (its heap, its copies of library data)
// and clean ones (library code and files that no other process on the machine maps just now,
// so this part shrinks while other programs of the same libraries run).
export function privateMiB(pid) {
  return { dirty: rollup(pid, 'Private_Dirty') / 1024, clean: rollup(pid, 'Private_Clean') / 1024 };
}

const PAGE = 4096;
const CHUNK_PAGES = 1 << 16;

// What a process of the tree is, from its short name, so that trees of two programs compare.
const role = (name) =>
  name.startsWith('WebKitWebProc') ? 'web process' : name.startsWith('WebKitNetwork') ? 'network process' : 'host';

// Adds the physical page numbers of every resident page of `pid` to `frames`, a map from frame
// to what maps it: a file's name, or the kernel's name for an anonymous area with the process's
// role. A frame already there keeps its first name. Only the areas that smaps reports resident are
// read: the engine reserves many GiB that it never touches.
function addResidentFrames(pid, name, frames) {
  let smaps;
  let fd;
  try {
    smaps = fs.readFileSync(`/proc/${pid}/smaps`, 'utf8');
    fd = fs.openSync(`/proc/${pid}/pagemap`, 'r');
  } catch {
    return;
  }
  try {
    const buffer = Buffer.alloc(CHUNK_PAGES * 8);
    let area;
    let owner;
    for (const line of smaps.split('\n')) {
      const range = /^([0-9a-f]+)-([0-9a-f]+) \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
      if (range) {
        area = range;
        const file = range[3];
        owner = file.startsWith('/') ? file.replace(/ \(deleted\)$/, '') : `${role(name)} ${file || '[anon]'}`;
      }
      if (!area || !line.startsWith('Rss:') || /^Rss:\s+0 /.test(line)) continue;
      const first = parseInt(area[1], 16) / PAGE;
      const end = parseInt(area[2], 16) / PAGE;
      for (let page = first; page < end; page += CHUNK_PAGES) {
        const count = Math.min(CHUNK_PAGES, end - page);
        const read = fs.readSync(fd, buffer, 0, count * 8, page * 8);
        for (let at = 0; at + 8 <= read; at += 8) {
          const high = buffer.readUInt32LE(at + 4);
          if (!(high & 0x80000000)) continue; // not present
          const frame = buffer.readUInt32LE(at) + (high & 0x7fffff) * 2 ** 32;
          if (!frames.has(frame)) frames.set(frame, owner);
        }
      }
    }
  } finally {
    fs.closeSync(fd);
  }
}

// Each resident page of the processes' trees once, in MiB, by what maps it: per file, and per
// process role for anonymous memory. The sum is what the trees cost together, with the pages they
// share with each other (libraries, the engine's shared memory) counted once. Reading page frame
// numbers needs root; without it every page reads as frame 0.
export function footprintByOwner(...pids) {
  const frames = new Map();
  for (const root of pids) for (const { pid, name } of tree(root)) addResidentFrames(pid, name, frames);
  const owners = new Map();
  for (const owner of frames.values()) owners.set(owner, (owners.get(owner) ?? 0) + PAGE / 1024 / 1024);
  return owners;
}
