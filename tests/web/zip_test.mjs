// The page's zip of the new maps (src/web/page/zip.js), written out and read
// back by Python's zipfile and by unzip -t: names in any alphabet, an empty
// map, more entries than the plain end record counts, and with --large yes a map
// past 4 GiB and one after it, whose sizes and offset only ZIP64 holds.
//   node zip_test.mjs --work DIR [--large yes]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createWriteStream, mkdirSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';
import { Writable } from 'node:stream';
import { parseArguments } from './linux.mjs';
import { zipOf, zipParts } from '../../src/web/page/zip.js';

const options = parseArguments(process.argv.slice(2));
mkdirSync(options.work, { recursive: true });

// CRC-32 worked out here, bit by bit: a model of its own, not the module's.
function crc32(bytes, crc = 0) {
  crc = ~crc >>> 0;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return ~crc >>> 0;
}

async function written(blob, file) {
  await blob.stream().pipeTo(Writable.toWeb(createWriteStream(file)));
}

// What Python's zipfile reads of the zip: each entry's name, size and bytes' digest.
function readBack(file) {
  const script = `
import hashlib, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    out = []
    for info in z.infolist():
        digest = hashlib.sha256()
        with z.open(info) as f:
            for piece in iter(lambda: f.read(1 << 20), b""):
                digest.update(piece)
        out.append([info.filename, info.file_size, info.compress_type, digest.hexdigest()])
print(json.dumps(out))`;
  return JSON.parse(execFileSync('python3', ['-c', script, file], { encoding: 'utf8', maxBuffer: 1 << 26 }));
}

function sha(bytes) {
  return execFileSync('python3', ['-c', 'import hashlib,sys; print(hashlib.sha256(sys.stdin.buffer.read()).hexdigest())'],
    { input: bytes, encoding: 'utf8' }).trim();
}

// Names in any alphabet and an empty map.
{
  const maps = [
    ['castle1.alm', Buffer.from('a small map')],
    ['замок1 (2).alm', Buffer.alloc(70000, 7).map((b, i) => (i * 31) & 0xff)],
    ['empty1.alm', Buffer.alloc(0)],
  ];
  const file = path.join(options.work, 'maps.zip');
  await written(zipOf(maps.map(([name, bytes]) => ({ name, blob: new Blob([bytes]), crc: crc32(bytes) })),
    new Date(2026, 11, 25, 13, 45, 30)), file);
  assert.deepEqual(readBack(file), maps.map(([name, bytes]) => [name, bytes.length, 0, sha(bytes)]));
  execFileSync('unzip', ['-tq', file]);
  // Stored, as made: the zip is the maps' bytes and the headers around them.
  assert.equal(readFileSync(file).length, maps.reduce((sum, [name, bytes]) => sum + 30 + 46 + 2 * Buffer.byteLength(name)
    + bytes.length, 22));
}

// More entries than the plain end record's count holds.
{
  const count = 70000;
  const file = path.join(options.work, 'many.zip');
  const one = Buffer.from('m');
  const entries = Array.from({ length: count }, (_, i) => ({ name: `m${i}.alm`, blob: new Blob([one]), crc: crc32(one) }));
  await written(zipOf(entries, new Date()), file);
  const read = readBack(file);
  assert.equal(read.length, count);
  assert.deepEqual(read[count - 1].slice(0, 2), [`m${count - 1}.alm`, 1]);
  execFileSync('unzip', ['-tq', file]);
}

// A map past 4 GiB and one after it: the first's sizes and the second's
// offset are in ZIP64 fields, the end in ZIP64 records.
if (options.large === 'yes') {
  // A Blob in Node holds at most 4 GiB, where a browser's may hold more: the
  // large map stands in as its size and its pieces, written out in place.
  const piece = Buffer.alloc(1 << 20).map((b, i) => (i * 131 + 7) & 0xff);
  const pieces = 4200;  // 4.1 GiB
  const big = { size: pieces * piece.length, pieces };
  const crc = Number(execFileSync('python3', ['-c',
    `import zlib\npiece = bytes(((i * 131 + 7) & 0xff) for i in range(1 << 20))\nc = 0\nfor _ in range(${pieces}): c = zlib.crc32(piece, c)\nprint(c)`],
    { encoding: 'utf8' }));
  const after = Buffer.from('after the large map');
  const file = path.join(options.work, 'large.zip');
  const out = createWriteStream(file);
  const put = (bytes) => new Promise((resolve, reject) => out.write(bytes, (error) => (error ? reject(error) : resolve())));
  for (const part of zipParts([{ name: 'large1.alm', blob: big, crc },
    { name: 'after1.alm', blob: new Blob([after]), crc: crc32(after) }], new Date())) {
    if (part === big) {
      for (let i = 0; i < pieces; i++) await put(piece);
    } else {
      await put(part instanceof Blob ? Buffer.from(await part.arrayBuffer()) : part);
    }
  }
  await new Promise((resolve) => out.end(resolve));
  const read = readBack(file);
  assert.deepEqual(read.map((entry) => entry.slice(0, 2)), [['large1.alm', big.size], ['after1.alm', after.length]]);
  assert.equal(read[1][3], sha(after));
  execFileSync('unzip', ['-tq', file]);
  // Passed, its 4.4 GB go; a failed one stays to be looked at.
  rmSync(file);
}
console.log('zip: passed');
