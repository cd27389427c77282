// One map in one mode through the WebAssembly module under Node, against the
// Linux program on the same map: exit status, every byte printed after the
// banner, the destination byte for byte, in the page's slices of 1 MiB and in
// slices of an odd size that cut headers and records anywhere; and what only
// the module tells: the messages by name and each monster's level before and
// after. The module's memory stays at a few MiB.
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
  nounits: ['Converting', 'NoChanges'],
  sample_shallow: ['Converting', 'Done'],
  sample_cross: ['Converting', 'Done'],
  empty: ['NotAMap'],
  text: ['NotAMap'],
  header_cut: ['CanNotRead'],
  stamp_cut: ['Converting', 'CanNotRead'],
  unsupported: ['NotSupported'],
};

const options = parseArguments(process.argv.slice(2));
const { map, mode } = options;
const kovastep = await loadModule(options.module);
const source = mapPath(options, map);
const linux = runLinux(options, source, mode, kovastep.bannerBytes(), `${map}.${mode}`);
const MOST_MODULE_MEMORY = 32 << 20;
const ODD_SLICE = 4093;

const file = new Blob([readFileSync(source)]);
let web;
for (const slice of [undefined, ODD_SLICE]) {
  web = await kovastep.convertFile(file, mode, slice);
  const slices = slice ? `slices of ${slice}` : 'slices of 1 MiB';
  assert.equal(web.status, linux.status, `${slices}: exit status`);
  assert.ok(Buffer.from(web.transcript, 'latin1').equals(linux.transcript),
    `${slices}: output after the banner:\n${JSON.stringify(web.transcript.slice(0, 300))}\nLinux:\n${JSON.stringify(linux.transcript.toString('latin1').slice(0, 300))}`);
  // A failed run offers no destination, where the Linux program may leave a part.
  if (linux.status !== 0) {
    assert.equal(web.destination, null, `${slices}: a destination after a failure`);
  } else {
    assert.ok(web.destination && Buffer.from(await web.destination.arrayBuffer()).equals(linux.destination),
      `${slices}: destination bytes`);
  }
}
assert.ok(kovastep.memoryBytes() <= MOST_MODULE_MEMORY,
  `the module's memory grew to ${kovastep.memoryBytes()} bytes on a map of ${file.size}`);

assert.deepEqual(web.messages.map((m) => m.id), EXPECTED[map], 'messages');
assert.equal(web.transcript.replace(web.echo, ''), web.messages.map((m) => m.text).join(''),
  'the output is the messages with the echo after "Converting"');
// The echo is each monster's level as written, and a "+" for a missing closing mark.
assert.equal(web.echo.replaceAll('+', ''), Array.from(web.levelsAfter, (level) => `${level} `).join(''));
const step = (level) => (mode === 'raise' ? Math.min(level + 1, 4) : Math.max(level - 1, 1));
assert.deepEqual(Array.from(web.levelsAfter), Array.from(web.levelsBefore, step), 'levels before and after');
console.log(`${map} ${mode}: ${web.messages.map((m) => m.id).join(' ')}, ${web.levelsBefore.length} monsters`);
