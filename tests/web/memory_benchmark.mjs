// The memory a browser takes for the page with large maps: for each map given
// (with a small one beside it, so that Save all is offered), the run (Raise)
// and then Save all, and the peak resident memory of the page's own process
// (Chromium's renderer, Firefox's content process) and of the browser's main
// process, as the kernel counts them (VmHWM, reset through clear_refs before
// each). As players meet the page: Chromium streams the zip into the file the
// player picks (a file of the origin's own file system stands in for it, the
// page served over HTTP), and once more saves the maps into a folder; Firefox
// keeps the maps and the zip as Blobs. Each run must end with every map
// converted or with the page's plain sentence, never a raw failure, and the
// page's process stay under its target. Prints the figures; exits non-zero on
// a miss.
//   node memory_benchmark.mjs --page kovastep.html --small MAP.alm --maps BIG1.alm,BIG2.alm
//                             [--browsers chromium,firefox]
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArguments } from './linux.mjs';
import { chromiumPath, firefoxPath, launch, launchFirefox, press, served, upload } from './page_test.mjs';

const options = parseArguments(process.argv.slice(2));
const misses = [];
// The page's process may hold the maps once and the module besides. The zip
// is made of the maps' own Blobs, so Save all holds no second copy: its peak
// stays within 1.3 times the run's.
const MOST = { run: 1.25, saveAllOverRun: 1.3 };
const mostPageMemory = (mapBytes, times) => times * mapBytes + (512 << 20);

function childrenOf(pid) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, 'utf8');
      if (Number(status.match(/PPid:\s+(\d+)/)[1]) === pid) found.push(Number(entry));
    } catch { /* gone meanwhile */ }
  }
  return found;
}

function tree(pid) {
  const all = [pid];
  for (let i = 0; i < all.length; i++) all.push(...childrenOf(all[i]));
  return all;
}

function peakKiB(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmHWM:\s+(\d+)/)[1]);
  } catch {
    return 0;
  }
}

function resetPeaks(pids) {
  for (const pid of pids) {
    try { writeFileSync(`/proc/${pid}/clear_refs`, '5'); } catch { /* gone */ }
  }
}

// The browser's main process and the processes that run pages.
function processes(browser, kind) {
  const main = browser.process().pid;
  const pages = tree(main).filter((pid) => {
    const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    return kind === 'firefox' ? /-contentproc/.test(command) && /\btab\b/.test(command) : /--type=renderer/.test(command);
  });
  return { main, pages };
}

async function measure(kind, big, into) {
  const userDataDir = mkdtempSync(path.join(os.tmpdir(), `kovastep-memory-${kind}-`));
  const browser = kind === 'firefox' ? await launchFirefox(firefoxPath(), userDataDir) : await launch(chromiumPath(), userDataDir);
  const server = kind === 'firefox' ? null : await served(path.resolve(options.page));
  try {
    const page = await browser.newPage();
    await page.goto(server ? server.url : pathToFileURL(path.resolve(options.page)).href);
    await page.waitForFunction(() => document.querySelector('#maps') && !document.querySelector('#maps').disabled);
    await page.click('button[data-language="en"]');
    if (server) {
      await page.evaluate(async (toFolder) => {
        const root = await navigator.storage.getDirectory();
        window.showSaveFilePicker = async ({ suggestedName }) => root.getFileHandle(suggestedName, { create: true });
        if (toFolder) {
          const folder = await root.getDirectoryHandle('maps', { create: true });
          window.showDirectoryPicker = async () => folder;
        }
      }, into === 'folder');
      if (into === 'folder') await page.click('#folder-choose');
    }
    await upload(page, big, options.small);
    let { main, pages } = processes(browser, kind);
    resetPeaks([main, ...pages]);
    await press(page, '#raise');
    const kinds = await page.$$eval('.result', (results) => results.map((r) => [r.dataset.kind, r.querySelector('.verdict').textContent]));
    ({ main, pages } = processes(browser, kind));
    const run = { page: Math.max(...pages.map(peakKiB)), main: peakKiB(main) };
    let zip = 'not offered';
    if (await page.$eval('#save-all', (b) => !b.hidden)) {
      resetPeaks([main, ...pages]);
      await press(page, '#save-all');
      zip = await page.$eval('#notice', (n) => n.textContent);
    }
    ({ main, pages } = processes(browser, kind));
    const saving = { page: Math.max(...pages.map(peakKiB)), main: peakKiB(main) };
    return { kinds, run, saving, zip };
  } finally {
    await browser.close();
    server?.close();
    rmSync(userDataDir, { recursive: true, force: true });
  }
}

const mib = (kib) => `${(kib / 1024).toFixed(0)} MiB`;
const cases = [];
for (const kind of (options.browsers ?? 'chromium,firefox').split(',')) {
  for (const big of options.maps.split(',')) cases.push([kind, big, 'downloads']);
  if (kind === 'chromium') cases.push([kind, options.maps.split(',').pop(), 'folder']);
}
for (const [kind, big, into] of cases) {
  const bytes = statSync(big).size;
  const { kinds, run, saving, zip } = await measure(kind, big, into);
  const plain = kinds.every(([k, verdict]) => k === 'converted' || /cannot hold more new maps|too little memory/.test(verdict));
  const most = { run: mostPageMemory(bytes, MOST.run) / 1024, zip: MOST.saveAllOverRun * run.page };
  const ok = plain && run.page < most.run && saving.page < most.zip;
  console.log(`  ${ok ? 'ok  ' : 'MISS'} ${kind}${into === 'folder' ? ' into a folder' : ''}, ${(bytes / 1e6).toFixed(0)} MB:`
    + ` ${kinds.map(([k]) => k).join(', ')}; run: page ${mib(run.page)}, browser ${mib(run.main)}`
    + ` (target: page under ${mib(most.run)}); Save all: page ${mib(saving.page)}, browser ${mib(saving.main)}`
    + ` (${zip}; target: page under ${mib(most.zip)})`);
  if (!ok) misses.push(`${kind} ${bytes}`);
}
process.exit(misses.length ? 1 : 0);
