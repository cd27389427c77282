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
//   drop        files and folders dropped on the window, added to the list,
//               twins of any case, maps taken out, a drop during a run
//   realdrop    real folders and files dragged onto the page from disk, and
//               during a run (Chromium's DevTools drag events)
//   running     a run followed by its share of a long map, and stopped
//   folder      "Save into a folder…", into the origin's own file system
//   changed     chosen maps grown, cut, replaced or deleted before the run,
//               and in Firefox 190 maps replaced by larger ones
//   views       without JavaScript, and in a browser too old for the page's
//               security policy
// Any request for anything but the page itself, any error and any policy
// violation is a failure.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { createRequire } from 'node:module';
import http from 'node:http';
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
  // Monsters kept as their kind has no known template at the next level:
  // how many, by that level.
  { map: 'kinds', folder: 'a', name: 'kinds.alm', kind: 'converted', save: 'kinds1.alm',
    kept: { raise: [[3, 2], [5, 3], [2, 4]], lower: [[3, 1], [2, 2]] } },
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
    'Can not convert - no changes made!': 'Copied unchanged: no units section was found, so no monster was changed. The copy is identical to the original.',
    'Source file is not a map. Terminating...': 'This file is not a map.',
    'Source file can not be read. Terminating...': 'This map cannot be read: it is cut short or damaged.',
    'Map format is not supported. Terminating...': 'This map format is not supported.',
  },
  ru: {
    'Done!': 'Преобразовано',
    'Can not convert - no changes made!': 'Скопирована без изменений: секция юнитов не найдена, поэтому ни один монстр не изменён. Копия совпадает с исходной картой.',
    'Source file is not a map. Terminating...': 'Это не карта.',
    'Source file can not be read. Terminating...': 'Карту не удаётся прочитать: файл обрезан или повреждён.',
    'Map format is not supported. Terminating...': 'Этот формат карты не поддерживается.',
  },
};
const BUTTONS = { en: 'Raise levels (+)', ru: 'Повысить уровни (+)' };

// Russian's three forms after a number, by the grammar books' rule: 1, 21,
// 31 take the first; 2 to 4, 22 to 24 the second; 0, 5 to 20, 25 the third.
export function russian(n, [one, few, many]) {
  if (n % 10 === 1 && n % 100 !== 11) return one;
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return few;
  return many;
}
const grouped = (n, language) => n.toLocaleString(language === 'ru' ? 'ru-RU' : 'en-US');
// One map has words of its own in both languages: Russian's "one" form is
// also that of 21 and 31.
const FINISHED = {
  en: (n) => (n === 1 ? 'The map is done. Its result is below.' : `All ${grouped(n, 'en')}\u00a0maps are done. The results are below.`),
  ru: (n) => (n === 1 ? 'Карта готова. Итог\u00a0— ниже.' : `Все карты (${grouped(n, 'ru')}) готовы. Итоги\u00a0— ниже.`),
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

// How many times the results have stopped being busy: the page marks them
// aria-busy while it reads chosen maps, converts or saves, as a screen reader
// is told. Counted by an observer the test puts in the page, from the first
// call on.
export async function idleCount(page) {
  return page.evaluate(() => {
    if (!window.kovastepIdle) {
      window.kovastepIdle = { count: 0 };
      const results = document.querySelector('#results');
      new MutationObserver((records) => {
        records.forEach((record, i) => {
          const now = i + 1 < records.length ? records[i + 1].oldValue : results.getAttribute('aria-busy');
          if (record.oldValue === 'true' && now === 'false') window.kovastepIdle.count++;
        });
      }).observe(results, { attributes: true, attributeFilter: ['aria-busy'], attributeOldValue: true });
    }
    return window.kovastepIdle.count;
  });
}

// Waits until the results have stopped being busy once more than `before`.
export async function idleAfter(page, before, timeout = 120000) {
  await page.waitForFunction((count) => window.kovastepIdle.count > count, { timeout }, before);
}

// The page has its module and takes maps: the chooser is enabled.
export async function pageReady(page) {
  await page.waitForFunction(() => document.querySelector('#maps') && !document.querySelector('#maps').disabled,
    { timeout: 120000 });
}

// Gives files to input#maps and waits until the page has taken them in
// (it reads each as it is chosen).
export async function upload(page, ...files) {
  const before = await idleCount(page);
  await (await page.$('input#maps')).uploadFile(...files);
  await idleAfter(page, before);
}

// Presses a button from the keyboard and waits until the run it starts has
// ended.
export async function press(page, button) {
  const before = await idleCount(page);
  await page.focus(button);
  await page.keyboard.press('Enter');
  await idleAfter(page, before)
    .catch(async (error) => {
      const state = await page.evaluate((pressed) => ({ active: document.activeElement?.id, busy: document.querySelector('#results').getAttribute('aria-busy'),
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

// The name a map is offered under in a visit that has offered `taken`: its
// own, or its twin numbers counted on from its own ("x1 (2).alm") until one
// is free, letters compared regardless of case.
function offeredName(save, taken) {
  const [, stem, own, extension] = save.match(/^(.*?)(?: \((\d+)\))?(\.[^.]*)$/);
  for (let n = Number(own ?? 1); ; n++) {
    const name = n === 1 ? `${stem}${extension}` : `${stem} (${n})${extension}`;
    if (!taken.has(name.toUpperCase())) {
      taken.add(name.toUpperCase());
      return name;
    }
  }
}

async function convertAndCheck(browser, page, options, kovastep, given, mode, language, taken) {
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
    const linux = runLinux(options, path.join(given, file.folder, file.name), mode, `page.${mode}.${i}`);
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
      const kept = file.kept ? file.kept[mode] : [];
      const moved = change.levels - change.stayed - kept.reduce((sum, [count]) => sum + count, 0);
      const word = mode === 'raise' ? 'raised' : 'lowered';
      const n = (count) => count.toLocaleString(language === 'ru' ? 'ru-RU' : 'en-US');
      // The second sentence only where a monster was at the end of the range.
      const stayed = change.stayed === 0 ? ''
        : language === 'en'
          ? ` ${n(change.stayed)} ${change.stayed === 1 ? 'was' : 'were'} already at level\u00a0${change.end}.`
          : ` ${n(change.stayed)}\u00a0${russian(change.stayed, ['монстр уже был', 'монстра уже были', 'монстров уже были'])}`
            + ` на ${change.end}\u2011м\u00a0уровне.`;
      // Then the monsters kept, a sentence a level sought, and what to do.
      const keptText = kept.map(([count, level]) => (language === 'en'
        ? ` ${n(count)} ${count === 1 ? 'was kept as it was' : 'were kept as they were'}: no level\u00a0${level} is known for`
          + ` ${count === 1 ? 'its' : 'their'} kind.`
        : ` ${n(count)}\u00a0${russian(count, ['монстр оставлен как был', 'монстра оставлены как были', 'монстров оставлены как были'])}:`
          + ` для ${count === 1 ? 'его' : 'их'} вида неизвестен уровень\u00a0${level}.`)).join('')
        + (kept.length === 0 ? ''
          : language === 'en'
            ? ' To move a kept monster, change its level in the map editor: the editor picks the right monster for that level.'
            : ' Чтобы изменить оставленного монстра, поменяйте его уровень в редакторе карт: редактор сам подберёт нужного монстра этого уровня.');
      const verb = mode === 'raise' ? ['Повышен', 'Повышены', 'Повышено'] : ['Понижен', 'Понижены', 'Понижено'];
      const line = change.levels === 0 ? null
        : language === 'en'
          ? `${n(moved)}\u00a0monster${moved === 1 ? '' : 's'} ${word}.${stayed}${keptText}`
          : `${russian(moved, verb)} ${n(moved)}\u00a0${russian(moved, ['монстр', 'монстра', 'монстров'])}.${stayed}${keptText}`;
      if (line) assert.equal(result.change, line, `${mode} ${file.name}: how many monsters changed`);
    }
    if (file.save) {
      assert.equal(linux.status, 0, `${file.name}: the Linux program wrote it`);
      const offered = offeredName(file.save, taken);
      assert.equal(result.download, offered, `${mode} ${file.name}: download name`);
      if (file.kind === 'unchanged') assert.match(result.saveText, language === 'en' ? /unchanged copy/ : /без изменений/);
      expected.set(offered, linux.destination);
      await page.click(`a[download="${offered}"]`);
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

  // Save all: one zip, every offered map stored under its card's name, the
  // zip named by the run's direction.
  const zipName = mode === 'raise' ? 'kovastep-raised.zip' : 'kovastep-lowered.zip';
  const zipFolder = path.join(options.work, `page-${options.browser ?? 'chromium'}-conversion`, `zip-${mode}`);
  const zipWaiting = await downloads(browser, zipFolder);
  await page.click('#save-all');
  await page.waitForSelector('#zip-link');
  await zipWaiting.wait([zipName]);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'notice', `${mode}: after Save all the focus is on the status line`);
  const entries = zipEntries(path.join(zipFolder, zipName));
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
export async function launchFirefox(firefox, userDataDir, languages = 'en-US,en') {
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

// Chromium lets a page write a zip into a file the player picks; that picker
// cannot be answered headless, so the page is shown without it, as Firefox
// is, unless a part stands in for it.
// The page from a web server on this machine, for what a page opened from a
// file cannot have (the origin's own file system).
export async function served(page) {
  const server = http.createServer((request, response) => {
    if (request.url !== '/kovastep.html') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(readFileSync(page));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/kovastep.html`, close: () => server.close() };
}

// With `countsTimes`, the module the page makes gives its level counts
// multiplied by window.countsTimes where that is set: a chart of millions
// without a map of millions.
async function withPage(options, languages, body, { savePicker = false, http: overHttp = false, countsTimes = false } = {}) {
  const userDataDir = mkdtempSync(path.join(os.tmpdir(), `kovastep-${options.browser ?? 'chromium'}-`));
  const closing = [];
  const browser = options.browser === 'firefox'
    ? await launchFirefox(firefoxPath(options.firefox), userDataDir, languages)
    : await launch(chromiumPath(options.chromium), userDataDir, languages);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: NARROW_WIDTH, height: 800 });
    const server = overHttp ? await served(path.resolve(options.page)) : null;
    closing.push(() => server?.close());
    const pageUrl = server ? server.url : pathToFileURL(path.resolve(options.page)).href;
    const problems = await watch(page, pageUrl);
    if (!savePicker) await page.evaluateOnNewDocument(() => { delete window.showSaveFilePicker; });
    if (countsTimes) {
      await page.evaluateOnNewDocument(() => {
        let made;
        Object.defineProperty(window, 'createKovastep', {
          configurable: true,
          get: () => made,
          set: (create) => {
            made = async (...args) => {
              const module = await create(...args);
              const convert = module.convertFile;
              module.convertFile = async (...given) => {
                const outcome = await convert(...given);
                if (window.countsTimes && outcome.levelsBefore) {
                  outcome.levelsBefore = outcome.levelsBefore.map((n) => n * window.countsTimes);
                  outcome.levelsAfter = outcome.levelsAfter.map((n) => n * window.countsTimes);
                }
                return outcome;
              };
              return module;
            };
          },
        });
      });
    }
    await page.goto(pageUrl);
    await pageReady(page);
    await body({ browser, page, pageUrl, problems });
    assert.deepEqual(problems, [], 'requests, errors or policy violations');
  } finally {
    await browser.close();
    closing.forEach((close) => close());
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
      await upload(page, ...paths);
      assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), `${FILES.length}\u00a0maps chosen.`);
      const taken = new Set();
      await convertAndCheck(browser, page, options, kovastep, given, 'raise', 'en', taken);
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
      // The page's words follow the switch, its numbers too: the crowded
      // map's thousands regroup as Russian writes them.
      const toggleText = () => page.$eval('.echo-toggle', (t) => { t.click(); return t.textContent; });
      const englishCount = await toggleText();
      assert.match(englishCount, /^Show all \d{1,3}(,\d{3})+ levels$/, 'the count in English digit groups');
      await page.click('button[data-language="ru"]');
      assert.equal(await page.$eval('#raise', (b) => b.textContent), BUTTONS.ru);
      assert.equal(await page.$eval('html', (h) => h.lang), 'ru');
      const russianCount = await page.$eval('.echo-toggle', (t) => t.textContent);
      assert.equal(russianCount, `Показать все уровни (${englishCount.match(/[\d,]+/)[0].replaceAll(',', '\u00a0')})`,
        'the count written again in Russian digit groups');
      await convertAndCheck(browser, page, options, kovastep, given, 'lower', 'ru', taken);
    });
  },

  async large(options) {
    const { work } = prepare(options, 'large');
    const big = path.join(work, 'large.alm');
    const shallow = readFileSync(mapPath(options, 'sample_shallow'));
    writeFileSync(big, Buffer.concat([shallow, Buffer.alloc(LARGE_SIZE)]));
    const small = mapPath(options, 'sample_cross');
    const expected = new Map([['large1.alm', big], ['cross1.alm', small]].map(([name, source], i) => {
      const linux = runLinux(options, source, 'raise', `page.large.${i}`);
      return [name, sha256(linux.destination)];
    }));
    await withPage(options, undefined, async ({ browser, page }) => {
      await english(page);
      // Chromium streams the zip into the file the player picks: a file of
      // the origin's own file system stands in for it, and is then saved as
      // a download (that file is on the disk, not in the browser's memory).
      await page.evaluate(() => {
        window.showSaveFilePicker = async ({ suggestedName }) => {
          const root = await navigator.storage.getDirectory();
          return root.getFileHandle(suggestedName, { create: true });
        };
        window.downloadSaved = async (name) => {
          const root = await navigator.storage.getDirectory();
          const link = document.createElement('a');
          link.href = URL.createObjectURL(await (await root.getFileHandle(name)).getFile());
          link.download = name;
          link.click();
        };
      });
      await upload(page, big, small);
      await press(page, '#raise');
      const during = await rendererPeak(browser);
      during.reset();
      const folder = path.join(work, 'zip');
      const waiting = await downloads(browser, folder);
      await page.click('#save-all');
      await page.waitForFunction(() => /saved in/.test(document.querySelector('#notice').textContent), { timeout: 120000 });
      assert.equal(await page.$eval('#notice', (n) => n.textContent), '2\u00a0maps saved in kovastep-raised.zip.');
      const saving = await rendererPeak(browser);
      await page.evaluate(() => window.downloadSaved('kovastep-raised.zip'));
      await waiting.wait(['kovastep-raised.zip']);
      const entries = zipEntries(path.join(folder, 'kovastep-raised.zip'));
      assert.deepEqual(entries.map((e) => [e.name, e.method, e.sha256]),
        [...expected].map(([name, digest]) => [name, 0, digest]), 'the zip holds both maps, stored, as the Linux program wrote them');
      const ratio = saving.peak / during.peak;
      console.log(`renderer peak: ${(during.peak / 1024).toFixed(0)} MiB converting, ${(saving.peak / 1024).toFixed(0)} MiB saving all (${ratio.toFixed(2)})`);
      assert.ok(ratio <= MOST_SAVE_ALL_MEMORY, `Save all took the renderer to ${ratio.toFixed(2)} times its peak during the run`);
    }, { savePicker: true, http: true });
  },

  async failures(options) {
    const { given } = prepare(options, 'failures');
    const maps = [path.join(given, 'a', 'shallow.alm'), path.join(given, 'a', 'huge.alm')];
    const hugeSize = readFileSync(maps[1]).length;
    await withPage(options, undefined, async ({ page }) => {
      await english(page);
      assert.ok(await page.$eval('#raise', (b) => b.disabled) && await page.$eval('#lower', (b) => b.disabled),
        'Raise and Lower wait for maps');
      await upload(page, ...maps);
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
          ['failed', 'This map could not be read: it changed or was removed after it was chosen. Choose it again.', null]],
        'the map whose read failed fails, the other is offered');
      assert.equal(await page.$eval('#notice', (n) => n.textContent), FINISHED.en(2), 'the run ends');

      // A map the browser cannot give back (its last byte fails) is not
      // offered; where the browser can write into a folder, the page says so.
      await page.evaluate(() => {
        window.failing = (blob) => blob.size === 1 && blob.cutFrom?.from === blob.cutFrom.size - 1;
      });
      await press(page, '#raise');
      shown = await shownResults(page);
      const lost = options.browser === 'firefox'
        ? 'The page cannot hold more new maps now: the browser gives it no more memory. Convert fewer maps at once, or use the kovastep program.'
        : 'The page cannot hold more new maps now: the browser gives it no more memory. Convert fewer maps at once, or choose “Save into a folder…” and convert this one again.';
      assert.deepEqual(shown.map((s) => [s.kind, s.verdict, s.download]),
        [['failed', lost, null], ['failed', lost, null]], 'maps the browser cannot read back are not offered');
      assert.equal(await page.$eval('#count-failed', (c) => c.textContent), '2', 'counted as failed');

      // A map the browser can no longer give when Save all comes: the
      // page's message, with no exception's text in it, the buttons back,
      // and Save all works once it can. The zip is made of the maps' Blobs.
      await page.evaluate(() => { window.failing = () => false; });
      await press(page, '#raise');
      await page.evaluate(() => {
        window.failing = (blob) => blob.cutFrom?.type === 'application/octet-stream' && blob.cutFrom.from === blob.cutFrom.size - 1;
      });
      await page.click('#save-all');
      await page.waitForFunction(() => document.querySelector('#save-all').getAttribute('aria-disabled') === 'false'
        && /could not be made/.test(document.querySelector('#notice').textContent));
      assert.equal(await page.$eval('#notice', (n) => n.textContent),
        'The zip could not be made. Download the maps one by one with the links on their cards.');
      assert.ok(await page.$eval('#notice', (n) => n.dataset.error), 'the cause kept for whoever looks');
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
      await page.waitForFunction(() => document.querySelector('#save-all').getAttribute('aria-disabled') === 'false'
        && /memory for a zip/.test(document.querySelector('#notice').textContent));
      assert.equal(await page.$('#zip-link'), null, 'a zip that cannot be read back is not offered');
      await page.evaluate(() => { window.failing = () => false; });

      // The list emptied and one map chosen again works after all of it.
      await page.click('#remove-all');
      await upload(page, maps[0]);
      assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), '1\u00a0map chosen.');
      await press(page, '#lower');
      assert.deepEqual((await shownResults(page)).map((s) => s.kind), ['converted']);
    });
  },

  async access(options) {
    const { paths } = prepare(options, 'access');
    await withPage(options, undefined, async ({ browser, page, pageUrl }) => {
      await english(page);
      await upload(page, ...paths);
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
      await pageReady(again);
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
      await upload(page, path.join(given, 'a', 'shallow.alm'));
      await press(page, '#raise');
      // Stand-ins for what a dropped folder gives (a real folder cannot be
      // dropped headless): each item named FOLDER:name is that folder.
      await page.evaluate(() => {
        const file = (name) => ({ isFile: true, isDirectory: false, name,
          file: (done) => done(new File([new Uint8Array(40)], name)) });
        const folder = (name, entries) => ({ isFile: false, isDirectory: true, name, createReader: () => {
          // A folder gives its entries in batches, then an empty one.
          const batches = [entries.slice(0, 2), entries.slice(2), []];
          return { readEntries: (done) => done(batches.shift() ?? []) };
        } });
        const folders = {
          maps: folder('maps', [file('map10.alm'), file('notes.txt'), file('map2.alm'), file('MAP1.ALM'),
            folder('old', [file('old.alm')])]),
          deep: folder('deep', [file('readme.txt'), folder('inner', [folder('more', [file('x.alm')])])]),
          empty: folder('empty', [file('readme.txt')]),
          // Refused as Chromium refuses the entries API to a page from disk.
          locked: { isFile: false, isDirectory: true, name: 'locked', createReader: () => ({
            readEntries: (done, failed) => failed(new DOMException('refused', 'EncodingError')) }) },
        };
        // No handle either: no way reads the folder.
        DataTransferItem.prototype.getAsFileSystemHandle = undefined;
        const entry = DataTransferItem.prototype.webkitGetAsEntry;
        DataTransferItem.prototype.webkitGetAsEntry = function () {
          const given = this.getAsFile();
          if (given && given.name.startsWith('FOLDER:')) return folders[given.name.slice(7)];
          return given ? file(given.name) : entry.call(this);
        };
        window.dropOnPage = (names) => {
          const transfer = new DataTransfer();
          names.forEach((name) => transfer.items.add(new File([new Uint8Array(40)], name)));
          const at = { bubbles: true, cancelable: true, dataTransfer: transfer };
          document.querySelector('h1').dispatchEvent(new DragEvent('dragenter', at));
          const seen = { overlay: !document.querySelector('#overlay').hidden, says: document.querySelector('#overlay').textContent };
          document.querySelector('h1').dispatchEvent(new DragEvent('drop', at));
          return seen;
        };
      });
      const chosenNames = () => page.$$eval('#chosen .chosen-name', (names) => names.map((n) => n.textContent));
      const dropOn = async (names) => {
        const before = await idleCount(page);
        const seen = await page.evaluate((given) => window.dropOnPage(given), names);
        await idleAfter(page, before, 30000);
        return seen;
      };

      // Files dropped anywhere on the window: an overlay, then they are
      // added to the list and the old results go.
      const seen = await dropOn(['dropped.alm']);
      assert.deepEqual(seen, { overlay: true, says: 'Drop the files to choose them' });
      assert.ok(await page.$eval('#overlay', (o) => o.hidden), 'the overlay goes');
      assert.deepEqual(await chosenNames(), ['shallow.alm', 'dropped.alm'], 'a drop adds to the list');
      assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), '2\u00a0maps chosen.');
      assert.equal(await page.$$eval('.result', (r) => r.length), 0, 'the old results go');

      // A folder gives the maps directly inside it, in Explorer's order;
      // folders with none say whether their sub-folders have some.
      await dropOn(['FOLDER:maps', 'FOLDER:deep', 'FOLDER:empty']);
      assert.deepEqual(await chosenNames(), ['shallow.alm', 'dropped.alm', 'MAP1.ALM', 'map2.alm', 'map10.alm']);
      assert.deepEqual(await page.$$eval('#notice .folder-note', (notes) => notes.map((n) => n.textContent)),
        ['deep: maps (.alm) only in its sub-folders. Drop the folders that hold the maps.',
          'empty: no maps (.alm) in this folder.']);

      // A folder no way can read is named, and the files dropped with it stay.
      await page.click('#remove-all');
      await dropOn(['FOLDER:locked', 'with.alm']);
      assert.deepEqual(await chosenNames(), ['with.alm']);
      assert.deepEqual(await page.$$eval('#notice .folder-note', (notes) => notes.map((n) => n.textContent)),
        ['locked: this browser cannot read a folder dropped here. Drop the maps themselves, or choose them with “Choose maps…”.']);
      await page.click('#remove-all');
      await upload(page, path.join(given, 'a', 'shallow.alm'));
      await dropOn(['dropped.alm', 'FOLDER:maps']);

      // Twins regardless of case, in any alphabet: a card and a download
      // name of their own each.
      await dropOn(['KIDS3.ALM', 'kids3.alm', 'ЗАМОК.alm', 'замок.alm']);
      assert.deepEqual((await chosenNames()).slice(5), ['KIDS3.ALM', 'kids3 (2).alm', 'ЗАМОК.alm', 'замок (2).alm']);

      // Each map can be taken out; the focus stays in the list.
      await page.click('#chosen li:nth-child(2) button');
      assert.deepEqual((await chosenNames()).slice(0, 3), ['shallow.alm', 'MAP1.ALM', 'map2.alm']);
      assert.equal(await page.evaluate(() => document.activeElement.closest('#chosen li')?.textContent.startsWith('MAP1.ALM')), true);
      await page.click('#remove-all');
      assert.deepEqual(await chosenNames(), []);
      assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), 'No maps chosen yet.');
      assert.ok(await page.$eval('#raise', (b) => b.disabled), 'Raise waits for maps again');

      // During a run, a drop is refused in words, and the choosing control
      // reads as disabled.
      await upload(page, path.join(given, 'a', 'huge.alm'));
      // Slices are slowed, so that the run is surely still on when the drop comes.
      await page.evaluate(() => {
        const read = Blob.prototype.arrayBuffer;
        Blob.prototype.arrayBuffer = async function () {
          if (this.size >= (1 << 20)) await new Promise((r) => setTimeout(r, 10));
          return read.call(this);
        };
      });
      await page.evaluate(() => document.querySelector('#raise').click());
      await page.waitForFunction(() => document.querySelector('#results').getAttribute('aria-busy') === 'true');
      const busy = await page.evaluate(() => {
        window.dropOnPage(['late.alm']);
        return { notice: document.querySelector('#notice').textContent,
          label: document.querySelector('label[for="maps"]').getAttribute('aria-disabled'),
          list: document.querySelectorAll('#chosen li').length };
      });
      assert.deepEqual(busy, { notice: 'A run is under way: wait for it to end, or press Stop, then drop the maps again.',
        label: 'true', list: 1 });
      await page.waitForFunction(() => document.querySelector('#results').getAttribute('aria-busy') === 'false', { timeout: 120000 });
    });
  },

  // Real folders and files dragged onto the page opened from disk, through
  // Chromium's DevTools drag events, which carry real paths: a folder's maps
  // come in through its handle where the entries API is refused, the files
  // dropped with it too; and a drop during a run is told on the page.
  async realdrop(options) {
    const { given } = prepare(options, 'realdrop');
    const dragged = path.join(given, 'dragged');
    mkdirSync(path.join(dragged, 'maps', 'old'), { recursive: true });
    const shallow = readFileSync(mapPath(options, 'sample_shallow'));
    for (const name of ['map10.alm', 'map2.alm', 'notes.txt']) writeFileSync(path.join(dragged, 'maps', name), shallow);
    writeFileSync(path.join(dragged, 'maps', 'old', 'old.alm'), shallow);
    writeFileSync(path.join(dragged, 'loose.alm'), shallow);
    await withPage(options, undefined, async ({ page }) => {
      await english(page);
      const client = await page.target().createCDPSession();
      const drag = async (files) => {
        const data = { items: [], files, dragOperationsMask: 1 };
        for (const type of ['dragEnter', 'dragOver', 'drop']) {
          await client.send('Input.dispatchDragEvent', { type, x: 100, y: 100, data });
        }
      };
      const before = await idleCount(page);
      await drag([path.join(dragged, 'maps'), path.join(dragged, 'loose.alm')]);
      await idleAfter(page, before, 30000);
      assert.deepEqual(await page.$$eval('#chosen .chosen-name', (names) => names.map((n) => n.textContent)),
        ['map2.alm', 'map10.alm', 'loose.alm'], 'the folder\'s maps in Explorer\'s order, and the file dropped with it');
      await press(page, '#raise');
      assert.deepEqual((await shownResults(page)).map((s) => s.kind), ['converted', 'converted', 'converted']);

      // During a run: slices slowed, so that the run is still on.
      await page.evaluate(() => {
        const read = Blob.prototype.arrayBuffer;
        Blob.prototype.arrayBuffer = async function () {
          await new Promise((r) => setTimeout(r, 300));
          return read.call(this);
        };
      });
      await page.evaluate(() => document.querySelector('#raise').click());
      await page.waitForFunction(() => document.querySelector('#results').getAttribute('aria-busy') === 'true');
      await drag([path.join(dragged, 'loose.alm')]);
      await page.waitForFunction(() => /A run is under way/.test(document.querySelector('#notice').textContent),
        { timeout: 10000 });
      await page.waitForFunction(() => document.querySelector('#results').getAttribute('aria-busy') === 'false',
        { timeout: 60000 });
      assert.equal(await page.$$eval('#chosen li', (rows) => rows.length), 3, 'nothing added during the run');
    });
  },

  // Stop, while a long map converts: the map at hand is not made, the maps
  // before it are, and the status line says so; the progress says how far.
  async running(options) {
    const { given } = prepare(options, 'running');
    await withPage(options, undefined, async ({ page }) => {
      await english(page);
      await upload(page, path.join(given, 'a', 'shallow.alm'), path.join(given, 'a', 'nounits.alm'), path.join(given, 'a', 'huge.alm'),
        path.join(given, 'a', 'cross.alm'));
      // Slices are slowed, so that the run is still on the huge map when asked.
      await page.evaluate(() => {
        const read = Blob.prototype.arrayBuffer;
        Blob.prototype.arrayBuffer = async function () {
          if (this.size >= (1 << 20)) await new Promise((r) => setTimeout(r, 20));
          return read.call(this);
        };
      });
      const before = await idleCount(page);
      await page.focus('#raise');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => /Converting 3 of 4… \d+%/.test(document.querySelector('#notice').textContent), { timeout: 60000 });
      assert.equal(await page.evaluate(() => document.activeElement.id), 'raise', 'Raise keeps the focus while busy');
      assert.equal(await page.$eval('#raise', (b) => b.getAttribute('aria-disabled')), 'true');
      await page.click('#stop');
      await idleAfter(page, before, 60000);
      const shown = await shownResults(page);
      assert.deepEqual(shown.map((s) => [s.source, s.kind]), [['shallow.alm', 'converted'], ['nounits.alm', 'unchanged']],
        'the maps before the stop alone');
      // The stop line counts what is true: one made, one copied unchanged, the
      // map at hand and the one after it not done.
      assert.equal(await page.$eval('#notice', (n) => n.textContent),
        'Stopped. Converted: 1, copied unchanged: 1, failed: 0, not done: 2. The results are below.');
      await page.click('button[data-language="ru"]');
      assert.equal(await page.$eval('#notice', (n) => n.textContent),
        'Остановлено. Преобразовано: 1, скопировано без изменений: 1, с ошибкой: 0, не сделано: 2. Итоги\u00a0— ниже.');
      await page.click('button[data-language="en"]');
      // Save all is not stopped half-way: Stop is not offered while it runs.
      const zipBefore = await idleCount(page);
      assert.ok(await page.evaluate(() => {
        document.querySelector('#save-all').click();
        return document.querySelector('#stop').hidden;
      }), 'no Stop during Save all');
      await idleAfter(page, zipBefore, 60000);
      assert.ok(await page.$eval('#stop', (b) => b.hidden), 'Stop goes with the run');
      // The download link right under the verdict.
      assert.equal(await page.$eval('.result', (r) => r.querySelector('.verdict').nextElementSibling.matches('a.save')), true);

      // Counts in the millions keep within the chart, in both languages:
      // the crowded map's counts, as the module gives them, times 1,000.
      await page.click('#remove-all');
      await upload(page, path.join(given, 'a', '.alm'));
      await page.evaluate(() => { window.countsTimes = 1000; });
      await press(page, '#raise');
      for (const language of ['en', 'ru']) {
        await page.click(`button[data-language="${language}"]`);
        const chart = await page.$eval('svg.chart', (drawing) => ({
          outside: [...drawing.querySelectorAll('text')]
            .filter((t) => t.getBBox().x + t.getBBox().width > drawing.viewBox.baseVal.width).map((t) => t.textContent),
          text: drawing.textContent,
        }));
        assert.deepEqual(chart.outside, [], `${language}: chart labels within the chart`);
        assert.match(chart.text, /\d[,\u00a0]\d{3}[,\u00a0]\d{3}/, `${language}: a count in the millions`);
      }
    }, { countsTimes: true });
  },

  // "Save into a folder…" (Chromium): each map written into the folder as
  // it is converted, beside the files there, none of which is ever written
  // over; a write that fails leaves no file begun.
  async folder(options) {
    const { given } = prepare(options, 'folder');
    const sources = [path.join(given, 'a', 'shallow.alm'), path.join(given, 'b', 'shallow.alm'), path.join(given, 'a', 'cross.alm'),
      path.join(given, 'a', 'notes.alm')];
    const raised = sources.slice(0, 3).map((source, i) => runLinux(options, source, 'raise', `page.folder.${i}`).destination);
    await withPage(options, undefined, async ({ page }) => {
      await english(page);
      assert.equal(await page.$eval('#folder-row', (r) => r.hidden), false, 'offered where the browser has the picker');
      // The origin's own file system stands in for the folder the player
      // picks, with a file of the first new map's name in other capitals.
      await page.evaluate(async () => {
        const root = await navigator.storage.getDirectory();
        const folder = await root.getDirectoryHandle('maps', { create: true });
        const taken = await (await folder.getFileHandle('SHALLOW1.ALM', { create: true })).createWritable();
        await taken.write(new TextEncoder().encode('keep me'));
        await taken.close();
        window.showDirectoryPicker = async () => folder;
        window.folderFiles = async () => {
          const files = {};
          for await (const [name, handle] of folder.entries()) {
            files[name] = Array.from(new Uint8Array(await (await handle.getFile()).arrayBuffer()));
          }
          return files;
        };
      });
      await page.click('#folder-choose');
      await page.waitForFunction(() => /“maps”/.test(document.querySelector('#folder-chosen').textContent));
      await upload(page, ...sources);
      await press(page, '#raise');
      const shown = await shownResults(page);
      assert.deepEqual(shown.map((s) => [s.kind, s.download]), [['converted', null], ['converted', null], ['converted', null],
        ['failed', null]], 'no download: the maps are in the folder');
      assert.deepEqual(await page.$$eval('.result .saved', (saved) => saved.map((p) => p.textContent)),
        ['Saved in the folder as shallow1 (2).alm.', 'Saved in the folder as shallow1 (3).alm.', 'Saved in the folder as cross1.alm.']);
      const files = await page.evaluate(() => window.folderFiles());
      assert.deepEqual(Object.keys(files).sort(), ['SHALLOW1.ALM', 'cross1.alm', 'shallow1 (2).alm', 'shallow1 (3).alm']);
      assert.equal(Buffer.from(files['SHALLOW1.ALM']).toString(), 'keep me', 'the file there is untouched');
      assert.ok(Buffer.from(files['shallow1 (2).alm']).equals(raised[0]), 'as the Linux program wrote it');
      assert.ok(Buffer.from(files['shallow1 (3).alm']).equals(raised[1]), 'the twin as the Linux program wrote it');
      assert.ok(Buffer.from(files['cross1.alm']).equals(raised[2]), 'cross as the Linux program wrote it');

      // Another run takes a name just after this one read the folder's names
      // (an empty file, begun): the name is looked at again as the map is
      // written, and this run numbers on.
      await page.evaluate(async () => {
        const root = await navigator.storage.getDirectory();
        const shared = await root.getDirectoryHandle('maps');
        const keys = shared.keys;
        window.showDirectoryPicker = async () => {
          shared.keys = async function* () {
            for await (const key of keys.call(shared)) yield key;
            shared.keys = keys;
            await shared.getFileHandle('shallow1 (4).alm', { create: true });
          };
          return shared;
        };
      });
      await page.click('#folder-choose');
      await page.waitForFunction(() => /“maps”/.test(document.querySelector('#folder-chosen').textContent));
      await page.click('#remove-all');
      await upload(page, sources[0]);
      await press(page, '#raise');
      assert.deepEqual(await page.$$eval('.result .saved', (saved) => saved.map((p) => p.textContent)),
        ['Saved in the folder as shallow1 (5).alm.'], 'the name another run took is left to it');
      const after = await page.evaluate(() => window.folderFiles());
      assert.equal(after['shallow1 (4).alm'].length, 0, 'the other run\'s file is untouched');
      assert.ok(Buffer.from(after['shallow1 (5).alm']).equals(raised[0]));
      await page.evaluate(async () => {
        const root = await navigator.storage.getDirectory();
        const shared = await root.getDirectoryHandle('maps');
        await shared.removeEntry('shallow1 (4).alm');
        await shared.removeEntry('shallow1 (5).alm');
      });

      // A disk that fills: the card says so, and the file begun goes.
      await page.evaluate(() => {
        FileSystemWritableFileStream.prototype.write = function () {
          return Promise.reject(new DOMException('full', 'QuotaExceededError'));
        };
      });
      await page.click('#remove-all');
      await upload(page, sources[2]);
      await press(page, '#lower');
      assert.deepEqual((await shownResults(page)).map((s) => [s.kind, s.verdict]), [['failed',
        'The new map could not be written into the folder: the disk may be full, or the folder gone.']]);
      assert.deepEqual(Object.keys(await page.evaluate(() => window.folderFiles())).sort(),
        ['SHALLOW1.ALM', 'cross1.alm', 'shallow1 (2).alm', 'shallow1 (3).alm'], 'no file left of the failed map');
      await page.click('#folder-forget');
      assert.equal(await page.$eval('#folder-chosen', (c) => c.textContent), 'New maps are offered as downloads.');
    }, { http: true });
  },

  // Chosen maps that change on the disk before the run reads them: grown,
  // cut, replaced or deleted, none is converted from what is there now.
  async changed(options) {
    // The 32-bit FNV-1a sum the page once took, and a copy of `map` with six
    // bytes from `at` changed that keeps it: met in the middle, three bytes
    // forward from the sum before them, three back from the sum after.
    const FNV_PRIME = 0x01000193;
    const FNV_INVERSE = 0x359c449b;  // FNV_PRIME * FNV_INVERSE = 1 modulo 2^32
    assert.equal(Math.imul(FNV_PRIME, FNV_INVERSE) >>> 0, 1);
    const fnv = (bytes, sum = 0x811c9dc5) => {
      for (const b of bytes) sum = Math.imul(sum ^ b, FNV_PRIME) >>> 0;
      return sum;
    };
    const fnvTwin = (map, at) => {
      const before = fnv(map.subarray(0, at));
      const after = fnv(map.subarray(at, at + 6), before);
      const count = 1 << 20;
      const forward = new Uint32Array(count);
      for (let i = 0; i < count; i++) forward[i] = fnv([i & 0xff, (i >> 8) & 0xff, i >> 16], before);
      const order = Uint32Array.from({ length: count }, (_, i) => i).sort((x, y) => forward[x] - forward[y]);
      const back = (sum, b) => (Math.imul(sum, FNV_INVERSE) >>> 0) ^ b;
      for (let j = 0; j < count; j++) {
        const tail = [j & 0xff, (j >> 8) & 0xff, j >> 16];
        const wanted = back(back(back(after, tail[2]), tail[1]), tail[0]) >>> 0;
        let low = 0, high = count;
        while (low < high) {
          const mid = (low + high) >> 1;
          if (forward[order[mid]] < wanted) low = mid + 1; else high = mid;
        }
        if (low < count && forward[order[low]] === wanted) {
          const i = order[low];
          const twin = Buffer.from(map);
          twin.set([i & 0xff, (i >> 8) & 0xff, i >> 16, ...tail], at);
          if (!twin.equals(map)) return twin;
        }
      }
      throw new Error('no twin found');
    };
    const { given } = prepare(options, 'changed');
    const folder = path.join(given, 'c');
    mkdirSync(folder, { recursive: true });
    const shallow = readFileSync(mapPath(options, 'sample_shallow'));
    const cross = readFileSync(mapPath(options, 'sample_cross'));
    const names = ['grown.alm', 'cut.alm', 'replaced.alm', 'deleted.alm', 'summed.alm', 'kept.alm'];
    for (const name of names) writeFileSync(path.join(folder, name), name === 'replaced.alm' ? cross : shallow);
    const changedWords = 'This map could not be read: it changed or was removed after it was chosen. Choose it again.';
    await withPage(options, undefined, async ({ page }) => {
      await english(page);
      await upload(page, ...names.map((name) => path.join(folder, name)));
      // Saved again larger, as an edited map is: its bytes differ from the start.
      const grown = Buffer.concat([shallow, Buffer.alloc(4096, 7)]);
      grown[100] ^= 0xff;
      writeFileSync(path.join(folder, 'grown.alm'), grown);
      writeFileSync(path.join(folder, 'cut.alm'), shallow.subarray(0, shallow.length - 100));
      writeFileSync(path.join(folder, 'replaced.alm'), Buffer.concat([shallow, Buffer.alloc(cross.length - shallow.length, 1)]).subarray(0, cross.length));
      rmSync(path.join(folder, 'deleted.alm'));
      // Of the same size and the same 32-bit sum: a digest no one can fool
      // tells it apart.
      const summed = fnvTwin(shallow, 1000);
      assert.ok(summed.length === shallow.length && fnv(summed) === fnv(shallow) && !summed.equals(shallow));
      writeFileSync(path.join(folder, 'summed.alm'), summed);
      await press(page, '#raise');
      assert.deepEqual((await shownResults(page)).map((s) => [s.source, s.verdict, s.download]),
        [['grown.alm', changedWords, null], ['cut.alm', changedWords, null], ['replaced.alm', changedWords, null],
          ['deleted.alm', changedWords, null], ['summed.alm', changedWords, null], ['kept.alm', 'Converted', 'kept1.alm']]);

      // Firefox may hand out a larger file's bytes under the smaller's old
      // size: each of 20 maps of other sizes and bytes chosen, then replaced
      // by each larger one (190 pairs), is refused.
      if (options.browser === 'firefox') {
        const pairs = path.join(given, 'pairs');
        mkdirSync(pairs, { recursive: true });
        // Each its own bytes from the start, as other maps' are.
        const maps = Array.from({ length: 20 }, (_, i) => {
          const map = Buffer.concat([i % 2 ? cross : shallow, Buffer.alloc(97 * i, i + 1)]);
          map[200] ^= i + 1;
          return map;
        }).sort((x, y) => x.length - y.length);
        let refused = 0;
        for (let small = 0; small < maps.length - 1; small++) {
          await page.click('#remove-all').catch(() => {});
          const files = [];
          for (let large = small + 1; large < maps.length; large++) {
            const file = path.join(pairs, `m${small}-${large}.alm`);
            writeFileSync(file, maps[small]);
            files.push([file, large]);
          }
          await upload(page, ...files.map(([file]) => file));
          for (const [file, large] of files) writeFileSync(file, maps[large]);
          await press(page, '#raise');
          const verdicts = (await shownResults(page)).map((s) => s.verdict);
          assert.deepEqual(verdicts, files.map(() => changedWords), `the maps ${small} replaced by larger ones`);
          refused += verdicts.length;
        }
        assert.equal(refused, 190);
      }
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
  ['#chosen-count', /\d+[ \u00a0](карт[аы]?|maps?)/],
  ['#save-all', /zip[-\u2011]архивом|one zip/],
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

// The parts that ask Chromium itself: the renderer's memory (large),
// axe-core's run at each width and theme (access), which emulates the colour
// scheme through CDP, the folder a page may write into (folder), which
// Firefox does not let a page have, and real drags (realdrop), which only
// Chromium's DevTools make.
const CHROMIUM_ONLY = new Set(['large', 'access', 'folder', 'realdrop']);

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
