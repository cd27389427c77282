// One map in one mode through the WebAssembly module under Node, against the
// Linux program on the same map: exit status, every byte printed after the
// banner, the destination byte for byte, in the page's slices of 1 MiB and in
// slices of an odd size that cut headers and records anywhere; and what only
// the module tells: the messages by name and each monster's level before and
// after, counted by level. The module's memory stays at its first 16 MiB.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { loadModule, mapPath, parseArguments, runLinux } from './linux.mjs';

// The messages each map must end with, the same in both modes.
const EXPECTED = {
  shallow: ['Converting', 'Done'],
  cross: ['Converting', 'Done'],
  large: ['Converting', 'Done'],
  crowded: ['Converting', 'Done'],
  unusual: ['Converting', 'Done'],
  kinds: ['Converting', 'Done'],
  cut: ['Converting', 'Done'],
  nounits: ['Converting', 'NoChanges'],
  sample_shallow: ['Converting', 'Done'],
  sample_cross: ['Converting', 'Done'],
  empty: ['NotAMap'],
  text: ['NotAMap'],
  header_cut: ['CanNotRead'],
  stamp_cut: ['Converting', 'CanNotRead'],
  unsupported: ['NotSupported'],
  swarm: ['Converting', 'Done'],
};

const options = parseArguments(process.argv.slice(2));
const { map, mode } = options;
const kovastep = await loadModule(options.module);
const source = mapPath(options, map);
const linux = runLinux(options, source, mode, `${map}.${mode}`);
// The module's first memory: a block and the few counts of a run fit in it,
// whatever the map's size and its monsters.
const MOST_MODULE_MEMORY = 16 << 20;
const ODD_SLICE = 4093;
// Slices shorter than the header: only for the small maps, one call a slice.
const TINY_SLICE = 13;
const TINY_SLICES_UP_TO = 300000;

const file = new Blob([readFileSync(source)]);
const bytesOf = async (blob) => Buffer.from(await blob.arrayBuffer());
const sizes = [undefined, ODD_SLICE].concat(file.size <= TINY_SLICES_UP_TO ? [TINY_SLICE] : []);
let web;
for (const slice of sizes) {
  web = await kovastep.convertFile(file, mode, slice);
  const slices = slice ? `slices of ${slice}` : 'slices of 1 MiB';
  assert.equal(web.status, linux.status, `${slices}: exit status`);
  const transcript = await bytesOf(web.transcript);
  assert.ok(transcript.equals(linux.transcript),
    `${slices}: output after the banner:\n${JSON.stringify(transcript.toString('latin1').slice(0, 300))}\nLinux:\n${JSON.stringify(linux.transcript.toString('latin1').slice(0, 300))}`);
  // A failed run offers no destination, where the Linux program may leave a part.
  if (linux.status !== 0) {
    assert.equal(web.destination, null, `${slices}: a destination after a failure`);
  } else {
    assert.ok(web.destination && (await bytesOf(web.destination)).equals(linux.destination),
      `${slices}: destination bytes`);
  }
}
// A file that gives fewer bytes than its size says (it was cut short while
// read) fails as a read failure, and no map is offered.
if (linux.status === 0 && file.size > 2 * ODD_SLICE) {
  const cut = { size: file.size, slice: (from, to) => file.slice(from, Math.min(to, file.size - ODD_SLICE)) };
  const short = await kovastep.convertFile(cut, mode, ODD_SLICE);
  assert.equal(short.status, 1, 'a file cut short while read: exit status');
  assert.equal(short.readFailed, true, 'a file cut short while read: a read failure');
  assert.equal(short.destination, null, 'a file cut short while read: nothing offered');
}
assert.ok(kovastep.memoryBytes() <= MOST_MODULE_MEMORY,
  `the module's memory grew to ${kovastep.memoryBytes()} bytes on a map of ${file.size}`);

assert.deepEqual(web.messages.map((m) => m.id), EXPECTED[map], 'messages');
const echo = (await bytesOf(web.echo)).toString('latin1');
const transcript = (await bytesOf(web.transcript)).toString('latin1');
assert.equal(transcript.replace(echo, ''), web.messages.map((m) => m.text).join(''),
  'the output is the messages with the echo after "Converting"');
assert.equal(web.echoSize, echo.length, 'the echo\'s size');
assert.equal(web.echoHead, echo.slice(0, 4096), 'the start of the echo kept as text');
assert.equal(web.recordsCutShort, echo.split('+').length - 1, 'each "+" in the echo is counted');
assert.equal(web.end, { Done: 'Converted', NoChanges: 'CopiedUnchanged', NotAMap: 'NotAMap', NotSupported: 'NotSupported',
  CanNotRead: 'SourceUnreadable' }[EXPECTED[map].at(-1)], 'the end reported');

// Monsters kept for want of a known template, by the level they would have
// gone to: counted by hand from the table of the game's templates. No other
// map has any.
// There the echo cannot tell the levels before, nor which moved: those are
// counted by hand too.
const KEPT = {
  kinds: {
    raise: { keptAt: [0, 3, 5, 2], moved: 11 },
    lower: { keptAt: [3, 2, 0, 0], moved: 10 },
    levelsBefore: [7, 8, 6, 1],
  },
};
assert.deepEqual(web.keptAt, KEPT[map] ? KEPT[map][mode].keptAt : [0, 0, 0, 0], 'monsters kept, by the level sought');

// Each monster's level before and after, from the Linux program's echo in
// both modes: raised, a level below 4 was one lower; at 4 it was the lowered
// level's one higher. Where monsters were kept, the echo does not tell.
const levelsOf = (text) => text.replaceAll('+', '').trim().split(/\s+/).filter(Boolean).map(Number);
const echoOf = (run) => {
  const shown = run.transcript.toString('latin1');
  const start = shown.indexOf('Converting in progress... ');
  if (start < 0) return '';
  return shown.slice(start + 'Converting in progress... '.length).replace(/(Done!|Can not convert.*|\nSource file.*)[\s\S]*$/, '');
};
const other = runLinux(options, source, mode === 'raise' ? 'lower' : 'raise', `${map}.${mode}.other`);
const raised = levelsOf(echoOf(mode === 'raise' ? linux : other));
const lowered = levelsOf(echoOf(mode === 'raise' ? other : linux));
const before = raised.map((level, i) => (level < 4 ? level - 1 : lowered[i] + 1));
const after = mode === 'raise' ? raised : lowered;
const count = (levels) => [1, 2, 3, 4].map((level) => levels.filter((l) => l === level).length);
assert.equal(web.monsters, after.length, 'monsters');
assert.deepEqual(web.levelsAfter, count(after), 'monsters at each level after');
assert.deepEqual(web.levelsBefore, KEPT[map] ? KEPT[map].levelsBefore : count(before), 'monsters at each level before');
assert.equal(web.moved, KEPT[map] ? KEPT[map][mode].moved : before.filter((level, i) => level !== after[i]).length,
  'monsters moved');
console.log(`${map} ${mode}: ${web.messages.map((m) => m.id).join(' ')}, ${web.monsters} monsters`);
