// What the web tests share: their arguments, the maps by name, and the Linux
// program's run on a map, cut into what the page shows.
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';

export function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    if (!argv[i].startsWith('--')) throw new Error(`unexpected argument ${argv[i]}`);
    options[argv[i].slice(2)] = argv[i + 1];
  }
  return options;
}

export function mapsFolder(options) {
  return path.join(options.work, 'maps');
}

// The file a map of the tests is read from.
export function mapPath(options, map) {
  if (map.startsWith('sample_')) return path.join(options.samples, `${map.slice('sample_'.length)}.alm`);
  return path.join(mapsFolder(options), `${map}.alm`);
}

export async function loadModule(modulePath) {
  const createKovastep = createRequire(import.meta.url)(modulePath);
  return createKovastep();
}

// The Linux program's run on a map: exit status, what it printed after the
// banner, and the destination's bytes or null when it wrote none. Into a
// pipe the banner's frame is code page 437's, and its last line ends with
// the bottom right corner, 0xD9, which nothing before it holds.
const BANNER_END = Buffer.from([0xd9, 0x0a]);
export function runLinux(options, source, mode, runName) {
  const folder = path.join(options.work, 'linux', runName);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const destination = path.join(folder, 'destination.alm');
  const run = spawnSync(options.program, [source, destination, mode === 'lower' ? '-' : '+'], {
    stdio: ['ignore', 'pipe', 'inherit'],
    maxBuffer: 1 << 28,
  });
  if (run.error) throw run.error;
  const stdout = run.stdout;
  const bannerEnd = stdout.indexOf(BANNER_END);
  if (bannerEnd < 0) {
    throw new Error(`the Linux program's output does not start with the banner: ${stdout.subarray(0, 80)}`);
  }
  return {
    status: run.status,
    transcript: stdout.subarray(bannerEnd + BANNER_END.length),
    destination: existsSync(destination) ? readFileSync(destination) : null,
  };
}
