// Writes the maps of the web tests into WORK/maps: the fixture maps, and the
// bad files made from them, and a map of two million units: empty, text, a header cut short inside and just
// before the stamp, an unsupported layout byte.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { mapsFolder, parseArguments } from './linux.mjs';

const LAYOUT_BYTE_OFFSET = 12;
const UNSUPPORTED_LAYOUT = 0x0b;
const HEADER_CUT_SIZE = 20;  // inside the signature's header, before the layout byte's neighbours end
const STAMP_CUT_SIZE = 38;   // two of the four stamp bytes
const SWARM_UNITS = 2000000;

const options = parseArguments(process.argv.slice(2));
const folder = mapsFolder(options);
rmSync(folder, { recursive: true, force: true });
mkdirSync(folder, { recursive: true });
const made = spawnSync(options.fixtures, [folder], { stdio: 'inherit' });
if (made.status !== 0) throw new Error(`${options.fixtures} failed`);
// Two million units, most of them monsters: what the module keeps must not
// grow with them.
const swarm = spawnSync(options.fixtures, [folder, '--swarm', String(SWARM_UNITS)], { stdio: 'inherit' });
if (swarm.status !== 0) throw new Error(`${options.fixtures} --swarm failed`);

const shallow = readFileSync(path.join(folder, 'shallow.alm'));
const unsupported = Buffer.from(shallow);
unsupported[LAYOUT_BYTE_OFFSET] = UNSUPPORTED_LAYOUT;
writeFileSync(path.join(folder, 'empty.alm'), Buffer.alloc(0));
writeFileSync(path.join(folder, 'text.alm'), 'Monsters of the northern isle:\n  goblins, level 2\n'.repeat(20));
writeFileSync(path.join(folder, 'header_cut.alm'), shallow.subarray(0, HEADER_CUT_SIZE));
writeFileSync(path.join(folder, 'stamp_cut.alm'), shallow.subarray(0, STAMP_CUT_SIZE));
writeFileSync(path.join(folder, 'unsupported.alm'), unsupported);
