// The built page in headless Chromium, opened from disk, one concern a run
// (--part), so that the first failure hides nothing:
//   conversion  several maps and bad files given to input#maps (two of one
//               name, one without an extension, one of only ".alm"), Raise
//               and then Lower pressed from the keyboard, each offered map
//               saved through the browser's download and, all at once,
//               through "Save all", every one compared with the Linux
//               program's destination; the cards' words in both languages
//   large       Save all with a 300 MB map and a small one: the zip read back,
//               and the renderer's peak memory no more than during the run
//   failures    reads that fail during a run and during Save all, a map the
//               browser could not keep: the page's message, and the page
//               usable again
//   access      axe-core with results in both languages and both themes at
//               1280 and 360 px, no phrase broken at 360 px, the language
//               remembered; keeps a screenshot at 360 px
//   language    a browser whose first language the page has is Russian opens
//               it in Russian; otherwise in English
//   drop        files dropped on the window
//   views       without JavaScript, and in a browser too old for the page's
//               security policy
// Any request for anything but the page itself, any error and any policy
// violation is a failure.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { loadModule, mapPath, mapsFolder, parseArguments, runLinux } from './linux.mjs';

const HUGE_SIZE = 100 * 1000 * 1000;
const LARGE_SIZE = 300 * 1000 * 1000;
// The renderer's peak during Save all against its peak during the run.
const MOST_SAVE_ALL_MEMORY = 1.3;
const NARROW_WIDTH = 360;
const WIDE_WIDTH = 1280;
const MOST_MODULE_MEMORY = 32 << 20;
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// The files given to the page at once: where each comes from, its name, what
// it ends as, and the name its new map is offered under.
const FILES = [
  { map: 'sample_shallow', folder: 'a', name: 'shallow.alm', kind: 'converted', save: 'shallow1.alm' },
  { map: 'sample_cross', folder: 'a', name: 'cross.alm', kind: 'converted', save: 'cross1.alm' },
  { map: 'unusual', folder: 'a', name: 'unusual', kind: 'converted', save: 'unusual1.alm' },
  { map: 'crowded', folder: 'a', name: '.alm', kind: 'converted', save: 'map1.alm' },
  { map: 'sample_cross', folder: 'b', name: 'shallow.alm', kind: 'converted', save: 'shallow1 (2).alm',
    title: 'shallow (2).alm' },
  // No monster at level 4: raised, the page says nothing of those at the top.
  { map: 'shallow.lowered', folder: 'a', name: 'lowered.alm', kind: 'converted', save: 'lowered1.alm' },
  { map: 'nounits', folder: 'a', name: 'nounits.alm', kind: 'unchanged', save: 'nounits1.alm' },
  { map: 'empty', folder: 'a', name: 'empty.alm', kind: 'failed' },
  { map: 'text', folder: 'a', name: 'notes.alm', kind: 'failed' },
  { map: 'header_cut', folder: 'a', name: 'header_cut.alm', kind: 'failed' },
  { map: 'unsupported', folder: 'a', name: 'unsupported.alm', kind: 'failed' },
  { map: 'huge', folder: 'a', name: 'huge.alm', kind: 'converted', save: 'huge1.alm' },
];

// The page's verdict for each console verdict, in each language.
const VERDICTS = {
  en: {
    'Done!': 'Converted',
    'Can not convert - no changes made!': 'Not converted: no units section was found, so no monster was changed. The copy is identical to the original.',
    'Source file is not a map. Terminating...': 'This file is not a map.',
    'Source file can not be read. Terminating...': 'This map cannot be read: it is cut short or damaged.',
    'Map format is not supported. Terminating...': 'This map format is not supported.',
  },
  ru: {
    'Done!': 'Преобразовано',
    'Can not convert - no changes made!': 'Не преобразовано: секция юнитов не найдена, поэтому ни один монстр не изменён. Копия совпадает с исходной картой.',
    'Source file is not a map. Terminating...': 'Это не карта.',
    'Source file can not be read. Terminating...': 'Карту не удаётся прочитать: файл обрезан или повреждён.',
    'Map format is not supported. Terminating...': 'Этот формат карты не поддерживается.',
  },
};
const BUTTONS = { en: 'Raise levels (+)', ru: 'Повысить уровни (+)' };
const FINISHED = {
  en: (n) => `Finished: ${n}\u00a0map${n === 1 ? '' : 's'}. The results are below.`,
  ru: (n) => `Обработано\u00a0карт: ${n}. Итоги\u00a0— ниже.`,
};

export function chromiumPath(setting) {
  if (setting) return setting;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export async function launch(chromium, userDataDir, languages = 'en-US,en') {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`, `--accept-lang=${languages}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir });
}

// Fails the test on any request but the page's own file, on any error the
// page reports and on any violation of its security policy.
export async function watch(page, pageUrl) {
  const problems = [];
  page.on('request', (request) => {
    const url = request.url();
    // Blob and data URLs never leave the browser.
    if (url !== pageUrl && !url.startsWith('blob:') && !url.startsWith('data:')) problems.push(`request: ${url}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') problems.push(`console: ${message.text()}`);
  });
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  return problems;
}

// Presses a button from the keyboard and waits until the run it starts has
// ended (the page counts them).
export async function press(page, button) {
  const before = await page.evaluate(() => Number(document.body.dataset.finished || 0));
  await page.focus(button);
  await page.keyboard.press('Enter');
  await page.waitForFunction((count) => Number(document.body.dataset.finished || 0) > count, { timeout: 120000 }, before)
    .catch(async (error) => {
      const state = await page.evaluate((pressed) => ({ active: document.activeElement?.id, finished: document.body.dataset.finished,
        notice: document.querySelector('#notice').textContent, disabled: document.querySelector(pressed)?.disabled }), button);
      throw new Error(`${button}: no run ended (${JSON.stringify(state)}): ${error.message}`);
    });
}

// Firefox saves every download into the one folder its profile names; the
// files are moved from there into the folder asked for once complete.
const firefoxDownloads = { folder: null };

async function downloads(browser, folder) {
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  if (firefoxDownloads.folder) return firefoxDownloadsInto(folder);
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  const done = new Map();
  const names = new Map();
  session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed' || event.state === 'canceled') done.set(names.get(event.guid), event.state);
  });
  return {
    async wait(expectedNames) {
      const deadline = Date.now() + 120000;
      while (expectedNames.some((name) => !done.has(name)) && Date.now() < deadline) {
        await new Promise((r) => setTimeout(r, 50));
      }
      await session.detach();
      for (const name of expectedNames) assert.equal(done.get(name), 'completed', `download of ${name}`);
    },
  };
}

function firefoxDownloadsInto(folder) {
  const from = firefoxDownloads.folder;
  for (const name of readdirSync(from)) rmSync(path.join(from, name), { force: true });
  return {
    async wait(expectedNames) {
      const deadline = Date.now() + 120000;
      // Firefox writes NAME.part, and then renames it to NAME when whole.
      const ready = () => {
        const present = readdirSync(from);
        return expectedNames.every((name) => present.includes(name)) && !present.some((name) => name.endsWith('.part'));
      };
      while (!ready() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
      for (const name of expectedNames) {
        assert.ok(readdirSync(from).includes(name), `download of ${name}`);
        renameSync(path.join(from, name), path.join(folder, name));
      }
    },
  };
}

// The entries of a zip, read by Python's zipfile: nothing of the page's own
// zip writer. Each entry's bytes are told by their SHA-256.
function zipEntries(zipPath) {
  const listed = spawnSync('python3', ['-c', `
import hashlib, json, sys, zipfile
entries = []
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        digest = hashlib.sha256()
        with z.open(i) as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
        entries.append([i.filename, i.compress_type, digest.hexdigest()])
print(json.dumps(entries))
`, zipPath], { encoding: 'utf8' });
  assert.equal(listed.status, 0, listed.stderr);
  return JSON.parse(listed.stdout).map(([name, method, sha256]) => ({ name, method, sha256 }));
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The highest resident memory of the page's renderers since the last reset,
// in KiB, as the kernel counts it; and the reset.
async function rendererPeak(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  const renderers = processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
  const peak = Math.max(...renderers.map((pid) => Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmHWM:\s+(\d+)/)[1])));
  return { peak, reset: () => renderers.forEach((pid) => writeFileSync(`/proc/${pid}/clear_refs`, '5')) };
}

function relativeLuminance([r, g, b]) {
  const channel = (value) => {
    const c = value / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

function contrast(a, b) {
  const [light, dark] = [relativeLuminance(a), relativeLuminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// Borders of controls and cards against the page's background: 3:1 at least.
async function checkBorders(page, label) {
  const colours = await page.evaluate(() => {
    const rgb = (text) => text.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number);
    const background = rgb(getComputedStyle(document.body).backgroundColor);
    const borders = [];
    for (const selector of ['.drop', '.result', '.summary', '.languages button', '.file-button', '.echo-toggle']) {
      const found = document.querySelector(selector);
      if (found) borders.push([selector, rgb(getComputedStyle(found).borderTopColor)]);
    }
    return { background, borders };
  });
  for (const [selector, colour] of colours.borders) {
    const ratio = contrast(colour, colours.background);
    assert.ok(ratio >= 3, `${label}: the border of ${selector} is ${ratio.toFixed(2)}:1 against the page`);
  }
}

async function checkAxe(page, label) {
  const violations = await page.evaluate(async () => {
    const report = await window.axe.run(document, { resultTypes: ['violations'] });
    return report.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(violations, [], `${label}: axe-core`);
}

async function shownResults(page) {
  return page.$$eval('.result', (results) => results.map((result) => ({
    source: result.dataset.source,
    kind: result.dataset.kind,
    title: result.querySelector('h3').textContent,
    verdict: result.querySelector('.verdict').textContent,
    change: result.querySelector('.change')?.textContent ?? null,
    echo: result.querySelector('.echo')?.textContent ?? null,
    folded: result.querySelector('.echo-toggle') !== null,
    note: result.querySelector('.echo-note') !== null,
    transcript: result.querySelector('.transcript')?.textContent ?? null,
    download: result.querySelector('a[download]')?.getAttribute('download') ?? null,
    saveText: result.querySelector('a[download]')?.textContent ?? null,
  })));
}

function consoleVerdict(transcript) {
  return transcript.replace(/^\n+|\n+$/g, '').split('\n').pop().replace(/^Converting in progress\.\.\. .*?(?=Done!|Can not)/, '');
}

// How many monsters the module's levels say moved, and how many stayed at
// the end of the range.
async function expectedChange(kovastep, source, mode) {
  const outcome = await kovastep.convertFile(new Blob([readFileSync(source)]), mode);
  const end = mode === 'raise' ? 4 : 1;
  return { levels: outcome.monsters, stayed: outcome.levelsBefore[end - 1], end };
}

async function convertAndCheck(browser, page, options, kovastep, given, mode, language) {
  const banner = kovastep.bannerBytes();
  await press(page, `#${mode}`);
  // On the frame after the run.
  await page.waitForFunction(() => document.activeElement.id === 'summary', { timeout: 5000 })
    .catch(() => assert.fail(`${mode}: focus goes to the summary`));
  const shown = await shownResults(page);
  assert.deepEqual(shown.map((s) => s.source), FILES.map((f) => f.name), `${mode}: one result per map, in order`);
  const counts = { converted: 0, unchanged: 0, failed: 0 };
  const expected = new Map();
  const saved = path.join(options.work, `page-${options.browser ?? 'chromium'}-conversion`, `saved-${mode}`);
  const waiting = await downloads(browser, saved);
  for (const [i, file] of FILES.entries()) {
    const linux = runLinux(options, path.join(given, file.folder, file.name), mode, banner, `page.${mode}.${i}`);
    const transcript = linux.transcript.toString('latin1');
    const result = shown[i];
    counts[file.kind]++;
    assert.equal(result.kind, file.kind, `${mode} ${file.name}: what it ended as`);
    assert.equal(result.title, file.title ?? file.name, `${mode} ${file.name}: the card's title`);
    assert.equal(result.verdict, VERDICTS[language][consoleVerdict(transcript)], `${mode} ${file.name}: verdict`);
    assert.equal(result.transcript, transcript, `${mode} ${file.name}: the console program's output`);
    if (file.kind === 'converted') {
      const echo = transcript.slice('\nConverting in progress... '.length, transcript.length - 'Done!\n'.length);
      assert.equal(result.note, echo.includes('+'), `${mode} ${file.name}: the note on "+" only where the echo has one`);
      if (result.folded) {
        assert.ok(echo.startsWith(result.echo.slice(0, -1)) && result.echo.endsWith('…'), `${mode} ${file.name}: folded echo`);
      } else {
        assert.equal(result.echo, echo, `${mode} ${file.name}: level echo`);
      }
      const change = await expectedChange(kovastep, path.join(given, file.folder, file.name), mode);
      const moved = change.levels - change.stayed;
      const word = mode === 'raise' ? 'raised' : 'lowered';
      const n = (count) => count.toLocaleString(language === 'ru' ? 'ru-RU' : 'en-US');
      // The second sentence only where a monster was at the end of the range.
      const stayed = change.stayed === 0 ? ''
        : language === 'en'
          ? ` ${n(change.stayed)} ${change.stayed === 1 ? 'was' : 'were'} already at level\u00a0${change.end}.`
          : ` Уже были на ${change.end}\u2011м\u00a0уровне: ${n(change.stayed)}.`;
      const line = change.levels === 0 ? null
        : language === 'en'
          ? `${n(moved)}\u00a0monster${moved === 1 ? '' : 's'} ${word}.${stayed}`
          : `${mode === 'raise' ? 'Повышено' : 'Понижено'}\u00a0монстров: ${n(moved)}.${stayed}`;
      if (line) assert.equal(result.change, line, `${mode} ${file.name}: how many monsters changed`);
    }
    if (file.save) {
      assert.equal(linux.status, 0, `${file.name}: the Linux program wrote it`);
      assert.equal(result.download, file.save, `${mode} ${file.name}: download name`);
      if (file.kind === 'unchanged') assert.match(result.saveText, language === 'en' ? /unchanged copy/ : /без изменений/);
      expected.set(file.save, linux.destination);
      await page.click(`a[download="${file.save}"]`);
    } else {
      assert.equal(result.download, null, `${mode} ${file.name}: no download for a failed map`);
    }
  }
  await waiting.wait([...expected.keys()]);
  for (const [name, bytes] of expected) {
    assert.ok(readFileSync(path.join(saved, name)).equals(bytes), `${mode}: ${name} as the Linux program wrote it`);
  }
  for (const [kind, count] of Object.entries(counts)) {
    assert.equal(await page.$eval(`#count-${kind}`, (c) => c.textContent), String(count), `${mode}: ${kind} counted`);
    assert.equal(shown.filter((s) => s.kind === kind).length, count, `${mode}: ${kind} cards`);
  }
  assert.equal(await page.$eval('#notice', (n) => n.textContent), FINISHED[language](FILES.length), `${mode}: the status line`);
  const memory = Number(await page.evaluate(() => document.body.dataset.moduleMemory));
  assert.ok(memory <= MOST_MODULE_MEMORY, `the module's memory grew to ${memory} bytes`);

  // Save all: one zip, every offered map stored under its card's name.
  const zipFolder = path.join(options.work, `page-${options.browser ?? 'chromium'}-conversion`, `zip-${mode}`);
  const zipWaiting = await downloads(browser, zipFolder);
  await page.click('#save-all');
  await page.waitForSelector('#zip-link');
  await zipWaiting.wait(['kovastep-maps.zip']);
  const entries = zipEntries(path.join(zipFolder, 'kovastep-maps.zip'));
  assert.deepEqual(entries.map((e) => e.name), [...expected.keys()], `${mode}: the zip's entries`);
  for (const entry of entries) {
    assert.equal(entry.method, 0, `${mode}: ${entry.name} stored`);
    assert.equal(entry.sha256, sha256(expected.get(entry.name)), `${mode}: ${entry.name} in the zip as the Linux program wrote it`);
  }
  console.log(`${mode} (${language}): ${FILES.length} results, ${expected.size} maps saved alone and in one zip, equal to the Linux program's`);
}

// The maps given to the page, each part in a folder of its own.
function prepare(options, part) {
  const work = path.join(options.work, `page-${options.browser ?? 'chromium'}-${part}`);
  rmSync(work, { recursive: true, force: true });
  const given = path.join(work, 'given');
  for (const file of FILES) {
    mkdirSync(path.join(given, file.folder), { recursive: true });
    if (file.map === 'huge') {
      // A real map with 100 MB of data after its sections: it goes through in slices.
      const shallow = readFileSync(mapPath(options, 'sample_shallow'));
      writeFileSync(path.join(given, file.folder, file.name), Buffer.concat([shallow, Buffer.alloc(HUGE_SIZE)]));
    } else {
      copyFileSync(mapPath(options, file.map), path.join(given, file.folder, file.name));
    }
  }
  return { work, given, paths: FILES.map((file) => path.join(given, file.folder, file.name)) };
}

// A fresh browser and the page opened in it, English chosen unless asked
// otherwise; the check that nothing was requested or failed comes last.
// Firefox through WebDriver BiDi, with the profile's language and a folder
// for downloads that asks nothing.
async function launchFirefox(firefox, userDataDir, languages = 'en-US,en') {
  firefoxDownloads.folder = path.join(userDataDir, 'downloads');
  mkdirSync(firefoxDownloads.folder, { recursive: true });
  return puppeteer.launch({
    browser: 'firefox', executablePath: firefox, headless: true, userDataDir,
    extraPrefsFirefox: {
      'intl.accept_languages': languages.split(',').join(', '),
      'browser.download.folderList': 2,
      'browser.download.dir': firefoxDownloads.folder,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream,application/zip',
      'browser.download.manager.showWhenStarting': false,
      // The downloads panel would take the keyboard from the page.
      'browser.download.alwaysOpenPanel': false,
    },
  });
}

export function firefoxPath(setting) {
  if (setting) return setting;
  return execFileSync('sh', ['-c', 'command -v firefox-esr || command -v firefox'], { encoding: 'utf8' }).trim();
}

async function withPage(options, languages, body) {
  const userDataDir = mkdtempSync(path.join(os.tmpdir(), `kovastep-${options.browser ?? 'chromium'}-`));
  const browser = options.browser === 'firefox'
    ? await launchFirefox(firefoxPath(options.firefox), userDataDir, languages)
    : await launch(chromiumPath(options.chromium), userDataDir, languages);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: NARROW_WIDTH, height: 800 });
    const pageUrl = pathToFileURL(path.resolve(options.page)).href;
    const problems = await watch(page, pageUrl);
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    await body({ browser, page, pageUrl, problems });
    assert.deepEqual(problems, [], 'requests, errors or policy violations');
  } finally {
    await browser.close();
    rmSync(userDataDir, { recursive: true, force: true });
  }
}

async function english(page) {
  await page.evaluate(() => window.localStorage.removeItem('kovastep-language'));
  await page.click('button[data-language="en"]');
}

const PARTS = {
  async conversion(options, kovastep) {
    const { given, paths } = prepare(options, 'conversion');
    await withPage(options, undefined, async ({ browser, page }) => {
      await english(page);
      assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), 'No maps chosen yet.');
      assert.ok(await page.$eval('#raise', (b) => b.disabled), 'Raise waits for maps');
      await (await page.$('input#maps')).uploadFile(...paths);
      assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), `${FILES.length}\u00a0maps chosen.`);
      await convertAndCheck(browser, page, options, kovastep, given, 'raise', 'en');
      // The one live region: the status line. The echo's digits are not read out.
      assert.deepEqual(await page.$$eval('[aria-live], [role="status"], [role="alert"], [role="log"]',
        (found) => found.map((e) => e.id)), ['notice'], 'only the status line is a live region');
      // A long echo is folded; its toggle shows it whole.
      const toggle = await page.$('.echo-toggle');
      assert.ok(toggle, 'the crowded map\'s echo is folded');
      await toggle.click();
      await page.waitForFunction(() => document.querySelector('.echo-toggle').getAttribute('aria-expanded') === 'true');
      const whole = await page.$eval('.echo-toggle', (t) => t.parentElement.querySelector('.echo').textContent);
      assert.ok(!whole.endsWith('…') && whole.length > 240, 'the whole echo shows');
      // The page's words follow the switch.
      await page.click('button[data-language="ru"]');
      assert.equal(await page.$eval('#raise', (b) => b.textContent), BUTTONS.ru);
      assert.equal(await page.$eval('html', (h) => h.lang), 'ru');
      await convertAndCheck(browser, page, options, kovastep, given, 'lower', 'ru');
    });
  },

  async large(options) {
    const { work } = prepare(options, 'large');
    const big = path.join(work, 'large.alm');
    const shallow = readFileSync(mapPath(options, 'sample_shallow'));
    writeFileSync(big, Buffer.concat([shallow, Buffer.alloc(LARGE_SIZE)]));
    const small = mapPath(options, 'sample_cross');
    const banner = (await loadModule(options.module)).bannerBytes();
    const expected = new Map([['large1.alm', big], ['cross1.alm', small]].map(([name, source], i) => {
      const linux = runLinux(options, source, 'raise', banner, `page.large.${i}`);
      return [name, sha256(linux.destination)];
    }));
    await withPage(options, undefined, async ({ browser, page }) => {
      await english(page);
      await (await page.$('input#maps')).uploadFile(big, small);
      await press(page, '#raise');
      const during = await rendererPeak(browser);
      during.reset();
      const folder = path.join(work, 'zip');
      const waiting = await downloads(browser, folder);
      await page.click('#save-all');
      await page.waitForSelector('#zip-link');
      await waiting.wait(['kovastep-maps.zip']);
      const saving = await rendererPeak(browser);
      const entries = zipEntries(path.join(folder, 'kovastep-maps.zip'));
      assert.deepEqual(entries.map((e) => [e.name, e.method, e.sha256]),
        [...expected].map(([name, digest]) => [name, 0, digest]), 'the zip holds both maps, stored, as the Linux program wrote them');
      const ratio = saving.peak / during.peak;
      console.log(`renderer peak: ${(during.peak / 1024).toFixed(0)} MiB converting, ${(saving.peak / 1024).toFixed(0)} MiB saving all (${ratio.toFixed(2)})`);
      assert.ok(ratio <= MOST_SAVE_ALL_MEMORY, `Save all took the renderer to ${ratio.toFixed(2)} times its peak during the run`);
    });
  },

  async failures(options) {
    const { given } = prepare(options, 'failures');
    const maps = [path.join(given, 'a', 'shallow.alm'), path.join(given, 'a', 'huge.alm')];
    const hugeSize = readFileSync(maps[1]).length;
    await withPage(options, undefined, async ({ page }) => {
      await english(page);
      assert.ok(await page.$eval('#raise', (b) => b.disabled) && await page.$eval('#lower', (b) => b.disabled),
        'Raise and Lower wait for maps');
      await (await page.$('input#maps')).uploadFile(...maps);
      // Each slice knows where it was cut from; `failing(slice)` says which
      // reads fail, as when a file goes away half-way or the browser lost a
      // Blob it could not keep.
      await page.evaluate(() => {
        const slice = Blob.prototype.slice;
        const read = Blob.prototype.arrayBuffer;
        Blob.prototype.slice = function (from, to, type) {
          const part = slice.call(this, from, to, type);
          part.cutFrom = { size: this.size, from: from < 0 ? this.size + from : from, type: this.type };
          return part;
        };
        window.failing = () => false;
        Blob.prototype.arrayBuffer = function () {
          if (window.failing(this)) return Promise.reject(new DOMException('gone', 'NotReadableError'));
          return read.call(this);
        };
      });

      // A slice that fails half-way through a map: that map fails with the
      // page's words, the run goes on and ends.
      await page.evaluate((size) => {
        window.failing = (blob) => blob.cutFrom?.size === size && blob.cutFrom.from > 0;
      }, hugeSize);
      await press(page, '#raise');
      let shown = await shownResults(page);
      assert.deepEqual(shown.map((s) => [s.kind, s.verdict, s.download]),
        [['converted', 'Converted', 'shallow1.alm'],
          ['failed', 'The browser could not read this file. It may have been moved or changed while it was read.', null]],
        'the map whose read failed fails, the other is offered');
      assert.equal(await page.$eval('#notice', (n) => n.textContent), FINISHED.en(2), 'the run ends');

      // A map the browser cannot give back (its last byte fails) is not offered.
      await page.evaluate(() => {
        window.failing = (blob) => blob.size === 1 && blob.cutFrom?.from === blob.cutFrom.size - 1;
      });
      await press(page, '#raise');
      shown = await shownResults(page);
      const lost = 'The browser cannot hold a map this large. Use the kovastep program for it.';
      assert.deepEqual(shown.map((s) => [s.kind, s.verdict, s.download]),
        [['failed', lost, null], ['failed', lost, null]], 'maps the browser cannot read back are not offered');
      assert.equal(await page.$eval('#count-failed', (c) => c.textContent), '2', 'counted as failed');

      // A read that fails during Save all: the page's message, the buttons
      // back, and Save all works once reads do.
      await page.evaluate(() => { window.failing = () => false; });
      await press(page, '#raise');
      // Every slice of a map fails, but the last byte that tells a Blob can
      // be read.
      await page.evaluate(() => { window.failing = (blob) => blob.cutFrom !== undefined && blob.size > 1; });
      await page.click('#save-all');
      await page.waitForFunction(() => !document.querySelector('#save-all').disabled
        && /could not be made/.test(document.querySelector('#notice').textContent));
      assert.equal(await page.$eval('#notice', (n) => n.textContent),
        'The zip could not be made (NotReadableError: gone). Save the maps one by one with the links on their cards.');
      assert.equal(await page.$('#zip-link'), null, 'no zip offered');
      assert.ok(!(await page.$eval('#raise', (b) => b.disabled)), 'Raise is back');
      await page.evaluate(() => { window.failing = () => false; });
      await page.click('#save-all');
      await page.waitForSelector('#zip-link');

      // A zip the browser could not keep (its last byte cannot be read back)
      // is not offered: its download would be empty.
      await page.evaluate(() => {
        document.querySelector('#zip-link')?.remove();
        window.failing = (blob) => blob.cutFrom?.type === 'application/zip' && blob.cutFrom.from === blob.cutFrom.size - 1;
      });
      await page.click('#save-all');
      await page.waitForFunction(() => !document.querySelector('#save-all').disabled
        && /cannot hold a zip/.test(document.querySelector('#notice').textContent));
      assert.equal(await page.$('#zip-link'), null, 'a zip that cannot be read back is not offered');
      await page.evaluate(() => { window.failing = () => false; });

      // Maps whose zip is one byte over 4 GB once each entry's 16-byte data
      // descriptor is counted: refused, not made broken. The zip's parts as
      // the format has them: a 30-byte local header and the name, the data,
      // the descriptor, a 46-byte central entry and the name again each, and
      // a 22-byte end.
      const names = await page.$$eval('a.save[download]:not(#zip-link)', (links) => links.map((link) => link.download));
      const overhead = names.reduce((sum, name) => sum + 30 + 16 + 46 + 2 * Buffer.byteLength(name), 22);
      const each = Math.ceil((2 ** 32 - overhead) / names.length);
      await page.evaluate((each) => {
        const size = Object.getOwnPropertyDescriptor(Blob.prototype, 'size');
        window.restoreSize = () => { Object.defineProperty(Blob.prototype, 'size', size); };
        Object.defineProperty(Blob.prototype, 'size', {
          configurable: true,
          get() { return this.type === 'application/octet-stream' ? each : size.get.call(this); },
        });
      }, each);
      await page.click('#save-all');
      await page.waitForFunction(() => !document.querySelector('#save-all').disabled
        && !/Packing/.test(document.querySelector('#notice').textContent));
      assert.match(await page.$eval('#notice', (n) => n.textContent), /4\u00a0GB/, 'a zip just over 4 GB is refused');
      await page.evaluate(() => { window.restoreSize(); });

      // Maps that would make a zip over 4 GB: said plainly, nothing made.
      await page.evaluate(() => {
        const size = Object.getOwnPropertyDescriptor(Blob.prototype, 'size');
        window.restoreSize = () => { Object.defineProperty(Blob.prototype, 'size', size); };
        Object.defineProperty(Blob.prototype, 'size', {
          configurable: true,
          get() { return this.type === 'application/octet-stream' ? 3e9 : size.get.call(this); },
        });
      });
      await page.click('#save-all');
      await page.waitForFunction(() => !document.querySelector('#save-all').disabled && /4\u00a0GB/.test(document.querySelector('#notice').textContent));
      assert.equal(await page.$('#zip-link'), null, 'no zip over 4 GB');
      await page.evaluate(() => { window.restoreSize(); });

      // Choosing maps again works after all of it.
      await (await page.$('input#maps')).uploadFile(maps[0]);
      assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), '1\u00a0map chosen.');
      await press(page, '#lower');
      assert.deepEqual((await shownResults(page)).map((s) => s.kind), ['converted']);
    });
  },

  async access(options) {
    const { paths } = prepare(options, 'access');
    await withPage(options, undefined, async ({ browser, page, pageUrl }) => {
      await english(page);
      await (await page.$('input#maps')).uploadFile(...paths);
      await press(page, '#raise');
      await page.evaluate(readFileSync(AXE, 'utf8'));
      for (const width of [WIDE_WIDTH, NARROW_WIDTH]) {
        for (const theme of ['light', 'dark']) {
          for (const language of ['ru', 'en']) {
            await page.setViewport({ width, height: 800 });
            await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: theme }]);
            await page.click(`button[data-language="${language}"]`);
            const label = `${language}, ${theme}, ${width} px`;
            await checkAxe(page, label);
            await checkBorders(page, label);
            await checkPhrases(page, label);
            const overflow = await page.evaluate(() => document.documentElement.scrollWidth);
            assert.ok(overflow <= width, `${label}: the page is ${overflow} px wide`);
            const widths = await page.$$eval('.languages button', (buttons) => buttons.map((b) => b.offsetWidth));
            assert.equal(widths[0], widths[1], `${label}: the language buttons keep one width`);
            assert.ok(await page.$eval('.file-button', (b) => b.offsetHeight >= 44), `${label}: the file button is 44 px high`);
          }
        }
      }
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
      await page.screenshot({ path: options.screenshot, fullPage: true });
      // Opened again, as a user opens it another day.
      await page.click('button[data-language="ru"]');
      const again = await browser.newPage();
      await again.goto(pageUrl);
      await again.waitForFunction(() => document.body.dataset.ready === 'true');
      assert.equal(await again.$eval('#raise', (b) => b.textContent), BUTTONS.ru, 'the language chosen is remembered');
      await again.close();
    });
  },

  // The first of the browser's languages that the page has.
  async language(options) {
    for (const [languages, expected] of [['ru-RU,ru', 'ru'], ['ru', 'ru'], ['uk-UA,ru-RU,en', 'ru'],
      ['de-DE,en-US', 'en'], ['en-GB,ru', 'en']]) {
      await withPage(options, languages, async ({ page }) => {
        assert.equal(await page.$eval('html', (h) => h.lang), expected, `a browser asking for ${languages}`);
        assert.equal(await page.$eval('#raise', (b) => b.textContent), BUTTONS[expected], `the buttons for ${languages}`);
      });
    }
  },

  async drop(options) {
    const { given } = prepare(options, 'drop');
    await withPage(options, undefined, async ({ page }) => {
      await english(page);
      // Files dropped anywhere on the window: an overlay, then they are
      // chosen and the old results go.
      await (await page.$('input#maps')).uploadFile(path.join(given, 'a', 'shallow.alm'));
      await press(page, '#raise');
      const dropped = await page.evaluate(async () => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(40)], 'dropped.alm'));
        const at = { bubbles: true, cancelable: true, dataTransfer: transfer };
        document.querySelector('h1').dispatchEvent(new DragEvent('dragenter', at));
        const overlay = !document.querySelector('#overlay').hidden;
        const says = document.querySelector('#overlay').textContent;
        document.querySelector('h1').dispatchEvent(new DragEvent('drop', at));
        return {
          overlay,
          says,
          after: !document.querySelector('#overlay').hidden,
          chosen: [...document.querySelectorAll('#chosen li')].map((li) => li.textContent),
          count: document.querySelector('#chosen-count').textContent,
          results: document.querySelectorAll('.result').length,
        };
      });
      assert.deepEqual(dropped, { overlay: true, says: 'Drop the files to choose them', after: false,
        chosen: ['dropped.alm'], count: '1\u00a0map chosen.', results: 0 });
    });
  },

  async views(options) {
    await withPage(options, undefined, async ({ browser, pageUrl }) => {
      // Without JavaScript: the message alone. (Firefox's WebDriver BiDi has
      // no switch for JavaScript in one page: Chromium alone shows this.)
      if (options.browser !== 'firefox') {
        const quiet = await browser.newPage();
        await quiet.setJavaScriptEnabled(false);
        await quiet.goto(pageUrl);
        const seen = await quiet.evaluate(() => document.body.innerText.trim());
        assert.match(seen, /^This page needs JavaScript.*включите JavaScript/s, 'the view without JavaScript');
        assert.ok(!seen.includes('Raise'), 'without JavaScript nothing else shows');
      }
      // A browser too old for 'wasm-unsafe-eval' cannot start the module.
      const old = await browser.newPage();
      const oldProblems = await watch(old, pageUrl);
      await old.evaluateOnNewDocument(() => {
        WebAssembly.instantiate = () => Promise.reject(new Error('blocked by the security policy'));
        WebAssembly.instantiateStreaming = WebAssembly.instantiate;
      });
      await old.goto(pageUrl);
      await old.waitForFunction(() => !document.querySelector('#too-old').hidden);
      assert.match(await old.$eval('#too-old', (p) => p.textContent), /Opera \(83 or later\)|Opera \(83 и новее\)/);
      assert.ok(await old.$eval('main', (m) => m.hidden), 'the too-old view shows nothing else');
      assert.ok(oldProblems.every((p) => p.startsWith('console:')), oldProblems.join('\n'));
    });
  },
};

// Short phrases stay on one line at any width: each listed phrase's text
// lies on one line wherever it stands.
const PHRASES = [
  ['#chosen-count', /Выбрано[ \u00a0]карт|\d+[ \u00a0]maps?/],
  ['#save-all', /zip[-\u2011]архивом|one zip/],
  ['footer.credits', /LICENSE-\u2060?fflate\.txt/],
];
async function checkPhrases(page, label) {
  const broken = await page.evaluate((phrases) => phrases.flatMap(([selector, source]) => {
    const found = document.querySelector(selector);
    if (!found || found.offsetParent === null) return [];
    const walker = document.createTreeWalker(found, NodeFilter.SHOW_TEXT);
    const pattern = new RegExp(source);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const match = pattern.exec(node.textContent);
      if (!match) continue;
      const range = document.createRange();
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
      if (tops.size > 1) return [`${selector}: "${match[0]}"`];
    }
    return [];
  }), PHRASES.map(([selector, pattern]) => [selector, pattern.source]));
  assert.deepEqual(broken, [], `${label}: phrases broken across lines`);
}

// The parts that ask Chromium itself: the renderer's memory (large) and
// axe-core's run at each width and theme (access), which emulates the colour
// scheme through CDP.
const CHROMIUM_ONLY = new Set(['large', 'access']);

async function main() {
  const options = parseArguments(process.argv.slice(2));
  // CTest makes one entry a part from this list: one place to add a part.
  if (options.list) {
    const parts = Object.keys(PARTS).filter((name) => options.list !== 'firefox' || !CHROMIUM_ONLY.has(name));
    console.log(parts.join('\n'));
    return;
  }
  const kovastep = await loadModule(options.module);
  const part = PARTS[options.part];
  if (!part) throw new Error(`--part is one of ${Object.keys(PARTS).join(', ')}`);
  try {
    await part(options, kovastep);
  } catch (error) {
    // Said here: the module's own handler would print its whole script.
    console.error(error);
    process.exit(1);
  }
  console.log(`page ${options.part}: passed`);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  await main();
}
