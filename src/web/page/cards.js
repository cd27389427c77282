// A run over the chosen maps, and each map's card: its verdict, its levels
// before and after, its echo, its download and the console's output.
import { byId, describe, element, nameKey, setBusy, state } from './state.js';
import { folder, folderSaving, namesInFolder, newFileIn } from './folder.js';
import { chart, change, consoleBlock, echoBlock } from './card_details.js';
import { say } from './words.js';

// New maps and twins are named by the module, by the drop mode's rule.
function convertedName(name) { return state.converter.convertedName(name); }
function numbered(name, number) { return number === 1 ? name : state.converter.twinName(name, number); }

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

async function showOutcome(item, outcome, mode) {
  // Nothing is offered that the browser could not give back when saved.
  if (outcome.destination && !(await state.converter.readable(outcome.destination))) {
    outcome.notKept = true;
    // Its bytes go: a Blob the browser could not keep still counts against
    // what it lets the page hold.
    outcome.destination = null;
  }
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
    state.offered.push({ name: saveName, blob: outcome.destination, crc: outcome.crc });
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
    if (done === 0 && items.length > 0 && state.stopAsked) say(notice, 'stoppedAtFirst');
    else if (done < items.length) say(notice, 'stopped', [counts.converted, counts.unchanged, counts.failed, items.length - done]);
    else if (items.length === 1) say(notice, 'finishedOne');
    else say(notice, 'finished', [items.length]);
    // How far the module's memory grew: a block and the run's counts.
    document.body.dataset.moduleMemory = String(state.converter.memoryBytes());
  } catch (error) {
    notice.dataset.error = describe(error);
    say(notice, 'pageFailed');
  } finally {
    setBusy(false);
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
