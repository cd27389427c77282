// Times the page in headless Chromium: its start, from the navigation to the
// module ready; from pressing Raise to every result
// shown (each file read, converted by the module, its result and download
// link made), for one map and for 20 maps at once; medians of several runs
// after one to warm up; and a large map (300 MB) once, for its time and how far
// the module's memory grew. Prints the figures; exits non-zero on a missed target.
//   node page_benchmark.mjs --page kovastep.html --map MAP.alm --large-map MAP.alm --work DIR
//                           [--chromium PATH] [--runs N]
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArguments } from './linux.mjs';
import { chromiumPath, launch, upload, watch } from './page_test.mjs';

const MOST_PAGE_BYTES = 300 * 1024;
const MOST_START_MS = 500;
const MOST_ONE_MAP_MS = 50;
const MOST_TWENTY_MAPS_MS = 1000;
const MAPS_AT_ONCE = 20;
const MOST_MODULE_MEMORY = 32 << 20;

const options = parseArguments(process.argv.slice(2));
const runs = Number(options.runs ?? 9);
const misses = [];

function judge(what, value, most, unit) {
  const ok = value < most;
  console.log(`  ${ok ? 'ok  ' : 'MISS'} ${what}: ${value.toFixed(unit === 'bytes' ? 0 : 1)} ${unit} (target: under ${most})`);
  if (!ok) misses.push(what);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// Milliseconds from the press to the last result, measured by the page's clock.
async function timePress(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const results = document.querySelector('#results');
    let start = 0;
    const observer = new MutationObserver(() => {
      if (results.getAttribute('aria-busy') === 'false') {
        observer.disconnect();
        resolve(performance.now() - start);
      }
    });
    observer.observe(results, { attributes: true, attributeFilter: ['aria-busy'] });
    start = performance.now();
    document.querySelector('#raise').click();
  }));
}

// Milliseconds from the navigation to the module ready, by the page's clock:
// the check runs on every change of the page, so it sees the moment.
async function timeStart(page, pageUrl) {
  await page.goto(pageUrl);
  const ready = await page.waitForFunction(
    () => document.querySelector('#maps') && !document.querySelector('#maps').disabled && performance.now(),
    { polling: 'mutation' });
  return ready.jsonValue();
}

// Each timing begins from a list of these files alone: a choice adds to it.
async function choose(page, files) {
  if (await page.$eval('#remove-all', (b) => !b.hidden)) await page.click('#remove-all');
  await upload(page, ...files);
}

async function timeFiles(page, files) {
  await choose(page, files);
  const times = [];
  for (let i = 0; i <= runs; i++) {
    const ms = await timePress(page);
    if (i > 0) times.push(ms);
  }
  const shown = await page.$$eval('.result a[download]', (links) => links.length);
  if (shown !== files.length) throw new Error(`${shown} of ${files.length} maps converted`);
  return median(times);
}

const pageBytes = statSync(options.page).size;
const work = path.join(options.work, 'page-benchmark');
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const many = [];
for (let i = 1; i <= MAPS_AT_ONCE; i++) {
  many.push(path.join(work, `map${i}.alm`));
  copyFileSync(options.map, many[many.length - 1]);
}

const userDataDir = mkdtempSync(path.join(os.tmpdir(), 'kovastep-chromium-'));
const browser = await launch(chromiumPath(options.chromium), userDataDir);
try {
  const page = await browser.newPage();
  const pageUrl = pathToFileURL(path.resolve(options.page)).href;
  const problems = await watch(page, pageUrl);
  const starts = [];
  for (let i = 0; i <= runs; i++) {
    const ms = await timeStart(page, pageUrl);
    if (i > 0) starts.push(ms);
  }
  const mapKiB = statSync(options.map).size / 1024;
  console.log(`Page in Chromium (${browser.version ? await browser.version() : 'chromium'}), medians of ${runs} runs:`);
  judge('page size', pageBytes, MOST_PAGE_BYTES, 'bytes');
  judge('start, to the module ready', median(starts), MOST_START_MS, 'ms');
  judge(`one ${mapKiB.toFixed(0)} KiB map`, await timeFiles(page, [options.map]), MOST_ONE_MAP_MS, 'ms');
  judge(`${MAPS_AT_ONCE} such maps`, await timeFiles(page, many), MOST_TWENTY_MAPS_MS, 'ms');
  if (options['large-map']) {
    await choose(page, [options['large-map']]);
    const ms = await timePress(page);
    const mb = statSync(options['large-map']).size / 1e6;
    console.log(`  a ${mb.toFixed(0)} MB map: ${ms.toFixed(0)} ms (${(mb / (ms / 1000)).toFixed(0)} MB/s), reported`);
    const memory = Number(await page.evaluate(() => document.body.dataset.moduleMemory));
    judge(`the module's memory after the ${mb.toFixed(0)} MB map`, memory / (1 << 20), MOST_MODULE_MEMORY / (1 << 20), 'MiB');
  }
  if (problems.length) throw new Error(problems.join('\n'));
} finally {
  await browser.close();
  rmSync(userDataDir, { recursive: true, force: true });
}
process.exit(misses.length ? 1 : 0);
