// The built page in headless Chromium, opened from disk: several maps and bad
// files given to input#maps, Raise and then Lower pressed from the keyboard,
// each offered map saved through the browser's download and compared with the
// Linux program's destination, the texts shown checked, and any request for
// anything but the page itself a failure. Keeps a screenshot at 360 px wide.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { loadModule, mapPath, mapsFolder, parseArguments, runLinux } from './linux.mjs';

const HUGE_SIZE = 100 * 1000 * 1000;
const NARROW_WIDTH = 360;

// The files given to the page at once, and the verdict each must show.
const FILES = [
  { map: 'sample_shallow', name: 'shallow.alm', verdict: 'Done!' },
  { map: 'sample_cross', name: 'cross.alm', verdict: 'Done!' },
  { map: 'unusual', name: 'unusual.alm', verdict: 'Done!' },
  { map: 'nounits', name: 'nounits.alm', verdict: 'Can not convert - no changes made!' },
  { map: 'empty', name: 'empty.alm', verdict: 'Source file is not a map. Terminating...' },
  { map: 'text', name: 'notes.alm', verdict: 'Source file is not a map. Terminating...' },
  { map: 'header_cut', name: 'header_cut.alm', verdict: 'Source file can not be read. Terminating...' },
  { map: 'unsupported', name: 'unsupported.alm', verdict: 'Map format is not supported. Terminating...' },
  { map: 'huge', name: 'huge.alm', verdict: 'Done!' },
];

export function chromiumPath(setting) {
  if (setting) return setting;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export async function launch(chromium, userDataDir) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir });
}

// Fails the test on any request but the page's own file, and on any error
// the page reports.
export function watch(page, pageUrl) {
  const problems = [];
  page.on('request', (request) => {
    const url = request.url();
    if (url !== pageUrl && !url.startsWith('blob:')) problems.push(`request: ${url}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(`console: ${message.text()}`);
  });
  return problems;
}

export async function press(page, button) {
  await page.focus(button);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#results').getAttribute('aria-busy') === 'false'
    && !document.querySelector('#raise').disabled, { timeout: 120000 });
}

async function saveDownloads(browser, page, folder, expectedNames) {
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  const done = new Map();
  const names = new Map();
  session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed' || event.state === 'canceled') done.set(names.get(event.guid), event.state);
  });
  for (const name of expectedNames) {
    await page.click(`a[download="${name}"]`);
  }
  const deadline = Date.now() + 120000;
  while (done.size < expectedNames.length && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
  await session.detach();
  for (const name of expectedNames) assert.equal(done.get(name), 'completed', `download of ${name}`);
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const kovastep = await loadModule(options.module);
  const banner = kovastep.bannerBytes();
  const work = path.join(options.work, 'page');
  rmSync(work, { recursive: true, force: true });
  const given = path.join(work, 'given');
  mkdirSync(given, { recursive: true });
  // A real map with 100 MB of data after its sections: held and converted in memory.
  const shallow = readFileSync(mapPath(options, 'sample_shallow'));
  writeFileSync(path.join(mapsFolder(options), 'huge.alm'), Buffer.concat([shallow, Buffer.alloc(HUGE_SIZE)]));
  for (const file of FILES) copyFileSync(mapPath(options, file.map), path.join(given, file.name));

  const userDataDir = mkdtempSync(path.join(os.tmpdir(), 'kovastep-chromium-'));
  const browser = await launch(chromiumPath(options.chromium), userDataDir);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: NARROW_WIDTH, height: 800 });
    const pageUrl = pathToFileURL(path.resolve(options.page)).href;
    const problems = watch(page, pageUrl);
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    const input = await page.$('input#maps');
    await input.uploadFile(...FILES.map((file) => path.join(given, file.name)));

    for (const mode of ['raise', 'lower']) {
      await press(page, `#${mode}`);
      const shown = await page.$$eval('.result', (results) => results.map((result) => ({
        source: result.dataset.source,
        verdict: result.querySelector('.verdict').textContent,
        echo: result.querySelector('.echo')?.textContent ?? null,
        transcript: result.querySelector('.transcript')?.textContent ?? null,
        download: result.querySelector('a[download]')?.getAttribute('download') ?? null,
      })));
      assert.deepEqual(shown.map((s) => s.source), FILES.map((f) => f.name), `${mode}: one result per map, in order`);
      const offered = [];
      const expected = new Map();
      for (const [i, file] of FILES.entries()) {
        const linux = runLinux(options, path.join(given, file.name), mode, banner, `page.${mode}.${file.name}`);
        const transcript = linux.transcript.toString('latin1');
        const result = shown[i];
        assert.equal(result.verdict, file.verdict, `${mode} ${file.name}: verdict`);
        assert.equal(result.transcript, transcript, `${mode} ${file.name}: console output`);
        if (transcript.startsWith('\nConverting in progress... ')) {
          const echo = transcript.slice('\nConverting in progress... '.length, transcript.length - `${file.verdict}\n`.length);
          assert.equal(result.echo, echo, `${mode} ${file.name}: level echo`);
        }
        if (linux.status === 0) {
          const name = file.name.replace(/\.alm$/, '1.alm');
          assert.equal(result.download, name, `${mode} ${file.name}: download name`);
          offered.push(name);
          expected.set(name, linux.destination);
        } else {
          assert.equal(result.download, null, `${mode} ${file.name}: no download for a failed map`);
        }
      }
      const saved = path.join(work, `saved-${mode}`);
      await saveDownloads(browser, page, saved, offered);
      for (const name of offered) {
        assert.ok(readFileSync(path.join(saved, name)).equals(expected.get(name)), `${mode}: ${name} as the Linux program wrote it`);
      }
      console.log(`${mode}: ${FILES.length} results, ${offered.length} maps saved and equal to the Linux program's`);
    }

    // The page's own words follow the switch; the tool's stay as they are.
    await page.click('button[data-language="ru"]');
    assert.equal(await page.$eval('#raise', (b) => b.textContent), 'Поднять уровни (+)');
    assert.equal(await page.$eval('html', (h) => h.lang), 'ru');
    assert.equal(await page.$eval('.result .verdict', (v) => v.textContent), 'Done!');
    await page.click('button[data-language="en"]');

    const overflow = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(overflow <= NARROW_WIDTH, `the page is ${overflow} px wide at ${NARROW_WIDTH}`);
    await page.screenshot({ path: options.screenshot, fullPage: true });
    assert.deepEqual(problems, [], 'requests or errors');
    console.log(`page test passed; screenshot ${options.screenshot}`);
  } finally {
    await browser.close();
    rmSync(userDataDir, { recursive: true, force: true });
    rmSync(path.join(mapsFolder(options), 'huge.alm'), { force: true });
  }
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  await main();
}
