// A run over the chosen maps, and each map's card: its verdict, its levels
// before and after, its echo, its download and the console's output.
import { byId, describe, element, finished, nameKey, setBusy, state, svg } from './state.js';
import { folder, folderSaving, namesInFolder, newFileIn } from './folder.js';
import { LEVELS, chartArgs, say, sayLabel } from './words.js';

// Echoes longer than this are folded behind a toggle.
var FOLDED_ECHO = 240;
// A console output larger than this is read only when its details open.
var SHOWN_TRANSCRIPT = 1 << 20;

// New maps and twins are named by the module, by the drop mode's rule.
function convertedName(name) { return state.converter.convertedName(name); }
function numbered(name, number) { return number === 1 ? name : state.converter.twinName(name, number); }

// One row a level, a bar for before and one for after, each with its count
// at its end: the counts get the room the longest of them needs, so counts
// of any size never run into each other or off the card.
function chart(before, after) {
  var counts = { before: before, after: after };
  var most = Math.max(1, Math.max.apply(null, counts.before.concat(counts.after)));
  var digits = String(Math.round(most)).length;
  // A digit is about 6.5 units at the chart's 11 px, a group's space 3 more.
  var countRoom = Math.max(58, Math.ceil(digits * 6.5 + Math.floor((digits - 1) / 3) * 3.5) + 10);
  var width = 320, left = 62, barHeight = 11, rowHeight = 30, top = 4;
  var longest = width - left - countRoom;
  var drawing = svg('svg', {
    'class': 'chart', viewBox: '0 0 ' + width + ' ' + (top + rowHeight * LEVELS.length), role: 'img',
  });
  drawing.dataset.counts = JSON.stringify(counts);
  sayLabel(drawing, 'chart', chartArgs(counts));
  LEVELS.forEach(function (level, i) {
    var y = top + i * rowHeight;
    drawing.appendChild(say(svg('text', { x: 0, y: y + barHeight + 3, 'class': 'level-name' }), 'level', [level]));
    ['before', 'after'].forEach(function (side, k) {
      var count = counts[side][i];
      var length = Math.max(count > 0 ? 1 : 0, Math.round(longest * count / most));
      var barY = y + k * (barHeight + 1);
      drawing.appendChild(svg('rect', { 'class': side, x: left, y: barY, width: length, height: barHeight }));
      drawing.appendChild(say(svg('text', { x: left + length + 4, y: barY + barHeight - 2 }), 'count', [count]));
    });
  });
  return drawing;
}

// What a run ended as: a converted map, a copy of a map in which no units
// section was found, or a failure; and the page's word for it.
function judge(outcome) {
  if (outcome.changed) return { kind: 'failed', verdict: 'changed' };
  if (outcome.folderFailed) return { kind: 'failed', verdict: 'folderFailed' };
  if (outcome.unreadable || outcome.readFailed) return { kind: 'failed', verdict: 'unreadable' };
  if (outcome.tooLarge) return { kind: 'failed', verdict: 'tooLarge' };
  if (outcome.pageFailed) return { kind: 'failed', verdict: 'failedInPage' };
  if (outcome.notKept) return { kind: 'failed', verdict: folderSaving() ? 'notKeptFolder' : 'notKept' };
  // The page's word for each end the module reports is named after it.
  if (outcome.status !== 0) return { kind: 'failed', verdict: outcome.end };
  return { kind: outcome.end === 'Converted' ? 'converted' : 'unchanged', verdict: outcome.end };
}

// How many monsters moved; how many were at the end of the range already,
// and how many were kept since their kind has no known monster at the level
// sought, where there were any, with what to do about those.
function change(outcome, mode) {
  if (outcome.monsters === 0) return say(element('p', 'change'), 'noMonsters');
  var kept = outcome.keptAt.reduce(function (sum, count) { return sum + count; }, 0);
  var moved = outcome.moved, stayed = outcome.atLimit;
  var line = element('p', 'change');
  var add = function (key, args) {
    if (line.childNodes.length > 0) line.appendChild(document.createTextNode(' '));
    line.appendChild(say(element('span'), key, args));
  };
  add(mode === 'raise' ? 'raised' : 'lowered', [moved]);
  if (stayed > 0) add(mode === 'raise' ? 'atTop' : 'atBottom', [stayed]);
  outcome.keptAt.forEach(function (count, at) {
    if (count > 0) add('kept', [count, at + 1]);
  });
  if (kept > 0) add('keptHint');
  return line;
}

// The start of the echo is at hand; the whole is read from its Blob when
// asked for.
function echoBlock(outcome) {
  var block = element('div', 'echo-block');
  var caption = say(element('p', 'echo-caption'), 'echoCaption');
  caption.id = 'echo-caption-' + Math.random().toString(36).slice(2);
  block.appendChild(caption);
  if (outcome.recordsCutShort > 0) block.appendChild(say(element('p', 'echo-note'), 'echoPlus'));
  var echo = element('pre', 'echo');
  echo.setAttribute('aria-describedby', caption.id);
  block.appendChild(echo);
  var head = outcome.echoHead;
  if (outcome.echoSize <= FOLDED_ECHO) {
    echo.textContent = head;
    return block;
  }
  var cut = head.slice(0, FOLDED_ECHO).replace(/\S*$/, '') + '…';
  var whole = outcome.echoSize <= head.length ? head : null;
  var toggle = element('button', 'echo-toggle');
  toggle.type = 'button';
  toggle.setAttribute('aria-expanded', 'false');
  echo.textContent = cut;
  say(toggle, 'echoShowAll', [outcome.monsters]);
  toggle.addEventListener('click', async function () {
    var open = toggle.getAttribute('aria-expanded') !== 'true';
    try {
      if (open && whole === null) whole = await outcome.echo.text();
    } catch (error) {
      return;
    }
    toggle.setAttribute('aria-expanded', String(open));
    echo.textContent = open ? whole : cut;
    if (open) say(toggle, 'echoShowLess'); else say(toggle, 'echoShowAll', [outcome.monsters]);
  });
  block.appendChild(toggle);
  return block;
}

// The console's output, shown at once when it is small and read from its
// Blob when opened otherwise.
async function consoleBlock(outcome) {
  var details = element('details');
  details.appendChild(say(element('summary'), 'console'));
  var shown = element('pre', 'transcript');
  details.appendChild(shown);
  if (!outcome.transcript) return details;
  if (outcome.transcript.size <= SHOWN_TRANSCRIPT) {
    shown.textContent = await outcome.transcript.text();
  } else {
    details.addEventListener('toggle', async function () {
      if (details.open && !shown.textContent) shown.textContent = await outcome.transcript.text();
    });
  }
  return details;
}

async function showOutcome(item, outcome, mode) {
  // Nothing is offered that the browser could not give back when saved.
  if (outcome.destination && !(await state.converter.readable(outcome.destination))) outcome.notKept = true;
  var judged = judge(outcome);
  var result = element('article', 'result ' + judged.kind);
  result.dataset.source = item.file.name;
  result.dataset.kind = judged.kind;
  if (outcome.error) result.dataset.error = outcome.error;
  result.appendChild(element('h3', '', item.title));
  result.appendChild(say(element('p', 'verdict'), judged.verdict, judged.args));
  if (!outcome.messages) return { element: result, kind: judged.kind };
  result.dataset.status = String(outcome.status);
  result.dataset.messages = outcome.messages.map(function (m) { return m.id; }).join(' ');
  // The map's file first, under its verdict: the details follow.
  if (judged.kind !== 'failed' && outcome.savedAs) {
    result.appendChild(say(element('p', 'saved'), 'savedInFolder', [outcome.savedAs]));
  } else if (judged.kind !== 'failed' && outcome.destination) {
    var saveName = takenName(item.saveBase, item.number);
    var url = URL.createObjectURL(outcome.destination);
    state.links.push(url);
    state.offered.push({ name: saveName, blob: outcome.destination });
    var save = say(element('a', 'save'), judged.kind === 'unchanged' ? 'downloadUnchanged' : 'download', [saveName]);
    save.href = url;
    save.download = saveName;
    result.appendChild(save);
  }
  if (judged.kind === 'converted') {
    result.appendChild(change(outcome, mode));
    if (outcome.monsters > 0) {
      result.appendChild(chart(outcome.levelsBefore, outcome.levelsAfter));
      result.appendChild(say(element('p', 'legend'), 'legend'));
    }
    if (outcome.echoSize > 0) result.appendChild(echoBlock(outcome));
  }
  result.appendChild(await consoleBlock(outcome));
  return { element: result, kind: judged.kind };
}

// A download name not yet offered in this visit: the map's own, or its twin
// names counted on from its own ("castle1 (2).alm"), so that a raised and a
// lowered copy, or two runs' copies, never share a name where the browser
// saves them.
export function takenName(base, first) {
  var made;
  for (var n = first || 1; ; n++) {
    made = numbered(base, n);
    if (!state.taken.has(nameKey(made))) break;
  }
  state.taken.add(nameKey(made));
  return made;
}

async function convertOne(chosen, mode, watch) {
  if (!chosen.fingerprint) return { changed: true };
  try {
    return await state.converter.convertFile(chosen.file, mode, undefined, chosen.fingerprint, watch);
  } catch (error) {
    // The module stops for good once it has aborted: a new one takes over.
    if (error instanceof WebAssembly.RuntimeError) {
      state.converter = await createKovastep();
      return { tooLarge: true, error: describe(error) };
    }
    if (error && error.name === 'NotReadableError') {
      return { changed: true, error: describe(error) };
    }
    return { pageFailed: true, error: describe(error) };
  }
}

export function clearResults() {
  state.links.forEach(function (url) { URL.revokeObjectURL(url); });
  state.links = [];
  state.offered = [];
  byId('results').textContent = '';
  byId('summary').hidden = true;
  byId('save-all').hidden = true;
  var zip = byId('zip-link');
  if (zip) zip.remove();
}

// Each file with the title of its card and what its download is named from:
// a name met before gets a number on both.
export function itemsOf(chosen) {
  var seen = {};
  return chosen.map(function (entry) {
    var name = entry.file.name;
    seen[entry.key] = (seen[entry.key] || 0) + 1;
    var number = seen[entry.key];
    return { chosen: entry, file: entry.file, title: numbered(name, number), saveBase: convertedName(name), number: number };
  });
}

// The status line while a run goes on: which map, and for a long one how
// much of it; said again no more than once a second, as each change of it is
// read out.
function Progress(notice, total) {
  var said = -Infinity;
  this.map = function (index, size) {
    this.index = index;
    this.long = size > LONG_MAP;
    this.say(null, true);
  };
  this.say = function (share, now) {
    if (!now && performance.now() - said < 1000) return;
    said = performance.now();
    if (share === null || !this.long) say(notice, 'working', [this.index + 1, total]);
    else say(notice, 'workingShare', [this.index + 1, total, { percent: Math.floor(share * 100) / 100 }]);
  };
}
// A map larger than this gets its share read out as it goes.
var LONG_MAP = 32 << 20;

export async function run(mode) {
  if (state.busy || !state.converter) return;
  var notice = byId('notice');
  if (state.chosen.length === 0) {
    say(notice, 'nothingChosen');
    return;
  }
  clearResults();
  state.mode = mode;
  state.stopAsked = false;
  setBusy(true);
  var summary = byId('summary');
  try {
    var items = itemsOf(state.chosen);
    var counts = { converted: 0, unchanged: 0, failed: 0 };
    var results = byId('results');
    var progress = new Progress(notice, items.length);
    var watch = {
      stopped: function () { return state.stopAsked; },
      progress: function (read, size) { progress.say(size ? read / size : 1, false); },
    };
    // One map at a time: a map goes through the module block by block.
    var done = 0;
    var taken = folder.handle ? await namesInFolder() : null;
    for (var i = 0; i < items.length && !state.stopAsked; i++) {
      progress.map(i, items[i].file.size);
      var outcome = taken ? await convertIntoFolder(items[i], mode, watch, taken) : await convertOne(items[i].chosen, mode, watch);
      if (outcome.stopped) break;
      var shown = await showOutcome(items[i], outcome, mode);
      counts[shown.kind]++;
      done++;
      results.appendChild(shown.element);
    }
    say(byId('count-converted'), 'count', [counts.converted]);
    say(byId('count-unchanged'), 'count', [counts.unchanged]);
    say(byId('count-failed'), 'count', [counts.failed]);
    byId('save-all').hidden = state.offered.length < 2;
    summary.hidden = false;
    if (done < items.length) say(notice, 'stopped', [counts.converted + counts.unchanged, items.length]);
    else say(notice, 'finished', [items.length]);
    // How far the module's memory grew: a block and the run's counts.
    document.body.dataset.moduleMemory = String(state.converter.memoryBytes());
  } catch (error) {
    notice.dataset.error = describe(error);
    say(notice, 'pageFailed');
  } finally {
    setBusy(false);
    finished();
  }
  // On the next frame, with the layout the results need anyway.
  if (!summary.hidden) requestAnimationFrame(function () { summary.focus(); });
}

// One map written into the chosen folder as it is converted; a file begun
// that does not end whole goes again.
async function convertIntoFolder(item, mode, watch, taken) {
  var file;
  try {
    file = await newFileIn(taken, item.saveBase, item.number, numbered);
  } catch (error) {
    return { folderFailed: true, error: describe(error) };
  }
  var outcome = await convertOne(item.chosen, mode, Object.assign({}, watch, { write: file.write }));
  if (!outcome.written) {
    await file.drop();
    return outcome.writeFailed ? { folderFailed: true, error: outcome.error } : outcome;
  }
  try {
    await file.keep();
  } catch (error) {
    await file.drop();
    return { folderFailed: true, error: describe(error) };
  }
  outcome.savedAs = file.name;
  return outcome;
}

// Asked from the Stop button: the map at hand is not made, and the run ends.
export function stopRun() {
  if (state.busy) state.stopAsked = true;
}
