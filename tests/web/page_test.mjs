// The built page in headless Chromium, opened from disk: several maps and bad
// files given to input#maps (two of one name, one without an extension, one
// of only ".alm"), Raise and then Lower pressed from the keyboard, each
// offered map saved through the browser's download and, all at once, through
// "Save all", every one compared with the Linux program's destination; the
// texts shown checked in both languages; axe-core on the page with results in
// both languages and both themes at 1280 and 360 px; files dropped on the
// window; the views without JavaScript and in a browser too old for the
// page's security policy. Any request for anything but the page itself, any
// error and any policy violation is a failure. Keeps a screenshot at 360 px.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { loadModule, mapPath, mapsFolder, parseArguments, runLinux } from './linux.mjs';

const HUGE_SIZE = 100 * 1000 * 1000;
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
    'Can not convert - no changes made!': 'Not converted: no units section was found, so no monster was changed. The copy is the same as the map.',
    'Source file is not a map. Terminating...': 'This file is not a map.',
    'Source file can not be read. Terminating...': 'This map cannot be read: it is cut short or damaged.',
    'Map format is not supported. Terminating...': 'This map format is not supported.',
  },
  ru: {
    'Done!': 'Преобразовано',
    'Can not convert - no changes made!': 'Не преобразовано: секция юнитов не найдена, поэтому ни один монстр не изменён. Копия совпадает с картой.',
    'Source file is not a map. Terminating...': 'Это не карта.',
    'Source file can not be read. Terminating...': 'Карту не удаётся прочитать: файл обрезан или повреждён.',
    'Map format is not supported. Terminating...': 'Этот формат карты не поддерживается.',
  },
};
const BUTTONS = { en: 'Raise levels (+)', ru: 'Повысить уровни (+)' };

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

// Fails the test on any request but the page's own file, on any error the
// page reports and on any violation of its security policy.
export async function watch(page, pageUrl) {
  const problems = [];
  page.on('request', (request) => {
    const url = request.url();
    if (url !== pageUrl && !url.startsWith('blob:')) problems.push(`request: ${url}`);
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

export async function press(page, button) {
  await page.focus(button);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#results').getAttribute('aria-busy') === 'false'
    && !document.querySelector('#raise').disabled, { timeout: 120000 });
}

async function downloads(browser, folder) {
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

// The entries of a zip, read by Python's zipfile: nothing of the page's own
// zip writer.
function zipEntries(zipPath) {
  const listed = spawnSync('python3', ['-c', `
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps([[i.filename, i.compress_type, z.read(i).hex()] for i in z.infolist()]))
`, zipPath], { encoding: 'utf8', maxBuffer: 1 << 30 });
  assert.equal(listed.status, 0, listed.stderr);
  return JSON.parse(listed.stdout).map(([name, method, hex]) => ({ name, method, bytes: Buffer.from(hex, 'hex') }));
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
  assert.equal(await page.evaluate(() => document.activeElement.id), 'summary', `${mode}: focus goes to the summary`);
  const shown = await shownResults(page);
  assert.deepEqual(shown.map((s) => s.source), FILES.map((f) => f.name), `${mode}: one result per map, in order`);
  const counts = { converted: 0, unchanged: 0, failed: 0 };
  const expected = new Map();
  const saved = path.join(options.work, 'page', `saved-${mode}`);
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
  }
  const memory = Number(await page.evaluate(() => document.body.dataset.moduleMemory));
  assert.ok(memory <= MOST_MODULE_MEMORY, `the module's memory grew to ${memory} bytes`);

  // Save all: one zip, every offered map stored under its card's name.
  const zipFolder = path.join(options.work, 'page', `zip-${mode}`);
  const zipWaiting = await downloads(browser, zipFolder);
  await page.click('#save-all');
  await page.waitForSelector('#zip-link');
  await zipWaiting.wait(['kovastep-maps.zip']);
  const entries = zipEntries(path.join(zipFolder, 'kovastep-maps.zip'));
  assert.deepEqual(entries.map((e) => e.name), [...expected.keys()], `${mode}: the zip's entries`);
  for (const entry of entries) {
    assert.equal(entry.method, 0, `${mode}: ${entry.name} stored`);
    assert.ok(entry.bytes.equals(expected.get(entry.name)), `${mode}: ${entry.name} in the zip as the Linux program wrote it`);
  }
  console.log(`${mode} (${language}): ${FILES.length} results, ${expected.size} maps saved alone and in one zip, equal to the Linux program's`);
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const kovastep = await loadModule(options.module);
  const work = path.join(options.work, 'page');
  rmSync(work, { recursive: true, force: true });
  const given = path.join(work, 'given');
  // A real map with 100 MB of data after its sections: it goes through in slices.
  const shallow = readFileSync(mapPath(options, 'sample_shallow'));
  writeFileSync(path.join(mapsFolder(options), 'huge.alm'), Buffer.concat([shallow, Buffer.alloc(HUGE_SIZE)]));
  for (const file of FILES) {
    mkdirSync(path.join(given, file.folder), { recursive: true });
    copyFileSync(mapPath(options, file.map), path.join(given, file.folder, file.name));
  }
  const axe = readFileSync(AXE, 'utf8');

  const userDataDir = mkdtempSync(path.join(os.tmpdir(), 'kovastep-chromium-'));
  const browser = await launch(chromiumPath(options.chromium), userDataDir);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: NARROW_WIDTH, height: 800 });
    const pageUrl = pathToFileURL(path.resolve(options.page)).href;
    const problems = await watch(page, pageUrl);
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    await page.evaluate(() => window.localStorage.removeItem('kovastep-language'));
    await page.click('button[data-language="en"]');
    assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), 'No maps chosen yet.');
    const input = await page.$('input#maps');
    await input.uploadFile(...FILES.map((file) => path.join(given, file.folder, file.name)));
    assert.equal(await page.$eval('#chosen-count', (c) => c.textContent), `${FILES.length}\u00a0maps chosen.`);

    await convertAndCheck(browser, page, options, kovastep, given, 'raise', 'en');
    // The one live region: the status line. The echo's digits are not read out.
    assert.deepEqual(await page.$$eval('[aria-live], [role="status"], [role="alert"], [role="log"]',
      (found) => found.map((e) => e.id)), ['notice'], 'only the status line is a live region');
    // A long echo is folded; its toggle shows it whole.
    const toggle = await page.$('.echo-toggle');
    assert.ok(toggle, 'the crowded map\'s echo is folded');
    await toggle.click();
    assert.equal(await page.$eval('.echo-toggle', (t) => t.getAttribute('aria-expanded')), 'true');
    await page.evaluate(axe);

    // The page's words follow the switch, and the choice is remembered.
    await page.click('button[data-language="ru"]');
    assert.equal(await page.$eval('#raise', (b) => b.textContent), BUTTONS.ru);
    assert.equal(await page.$eval('html', (h) => h.lang), 'ru');
    await convertAndCheck(browser, page, options, kovastep, given, 'lower', 'ru');
    for (const width of [WIDE_WIDTH, NARROW_WIDTH]) {
      for (const theme of ['light', 'dark']) {
        for (const language of ['ru', 'en']) {
          await page.setViewport({ width, height: 800 });
          await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: theme }]);
          await page.click(`button[data-language="${language}"]`);
          const label = `${language}, ${theme}, ${width} px`;
          await checkAxe(page, label);
          await checkBorders(page, label);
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
    await page.click('button[data-language="ru"]');
    // Opened again, as a user opens it another day.
    const again = await browser.newPage();
    await again.goto(pageUrl);
    await again.waitForFunction(() => document.body.dataset.ready === 'true');
    assert.equal(await again.$eval('#raise', (b) => b.textContent), BUTTONS.ru, 'the language chosen is remembered');
    await again.close();
    await page.click('button[data-language="en"]');

    // Files dropped anywhere on the window: an overlay, then they are chosen
    // and the old results go.
    await (await page.$('input#maps')).uploadFile(path.join(given, 'a', 'shallow.alm'));
    await press(page, '#raise');
    const dropped = await page.evaluate(async () => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(40)], 'dropped.alm'));
      const at = { bubbles: true, cancelable: true, dataTransfer: transfer };
      document.querySelector('h1').dispatchEvent(new DragEvent('dragenter', at));
      const overlay = !document.querySelector('#overlay').hidden;
      document.querySelector('h1').dispatchEvent(new DragEvent('drop', at));
      return {
        overlay,
        after: !document.querySelector('#overlay').hidden,
        chosen: [...document.querySelectorAll('#chosen li')].map((li) => li.textContent),
        count: document.querySelector('#chosen-count').textContent,
        results: document.querySelectorAll('.result').length,
      };
    });
    assert.deepEqual(dropped, { overlay: true, after: false, chosen: ['dropped.alm'], count: '1\u00a0map chosen.', results: 0 });
    assert.deepEqual(problems, [], 'requests, errors or policy violations');

    // Without JavaScript: the message alone.
    const quiet = await browser.newPage();
    await quiet.setJavaScriptEnabled(false);
    await quiet.goto(pageUrl);
    const seen = await quiet.evaluate(() => document.body.innerText.trim());
    assert.match(seen, /^This page needs JavaScript.*включите JavaScript/s, 'the view without JavaScript');
    assert.ok(!seen.includes('Raise'), 'without JavaScript nothing else shows');
    // A browser too old for 'wasm-unsafe-eval' cannot start the module.
    const old = await browser.newPage();
    const oldProblems = await watch(old, pageUrl);
    await old.evaluateOnNewDocument(() => {
      WebAssembly.instantiate = () => Promise.reject(new Error('blocked by the security policy'));
      WebAssembly.instantiateStreaming = WebAssembly.instantiate;
    });
    await old.goto(pageUrl);
    await old.waitForFunction(() => !document.querySelector('#too-old').hidden);
    assert.match(await old.$eval('#too-old', (p) => p.textContent), /too old|слишком старый/);
    assert.ok(await old.$eval('main', (m) => m.hidden), 'the too-old view shows nothing else');
    assert.ok(oldProblems.every((p) => p.startsWith('console:')), oldProblems.join('\n'));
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
