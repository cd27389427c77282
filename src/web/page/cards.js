// A run over the chosen maps, and each map's card: its verdict, its levels
// before and after, its echo, its download and the console's output.
import { byId, describe, element, finished, setBusy, state, svg } from './state.js';
import { LEVELS, chartArgs, number, say, sayLabel, word } from './words.js';

// Echoes longer than this are folded behind a toggle.
var FOLDED_ECHO = 240;
// A console output larger than this is read only when its details open.
var SHOWN_TRANSCRIPT = 1 << 20;

// New maps and twins are named by the module, by the drop mode's rule.
function convertedName(name) { return state.converter.convertedName(name); }
function numbered(name, number) { return number === 1 ? name : state.converter.twinName(name, number); }

// One row a level, a bar for before and one for after, each with its count
// at its end: counts of any size never run into each other.
function chart(before, after) {
  var counts = { before: before, after: after };
  var most = Math.max(1, Math.max.apply(null, counts.before.concat(counts.after)));
  var width = 320, left = 62, countRoom = 58, barHeight = 11, rowHeight = 30, top = 4;
  var longest = width - left - countRoom;
  var drawing = svg('svg', {
    'class': 'chart', viewBox: '0 0 ' + width + ' ' + (top + rowHeight * LEVELS.length), role: 'img',
  });
  drawing.dataset.counts = JSON.stringify(counts);
  sayLabel(drawing, 'chart', chartArgs(counts));
  LEVELS.forEach(function (level, i) {
    var y = top + i * rowHeight;
    var name = svg('text', { x: 0, y: y + barHeight + 3, 'class': 'level-name' });
    name.dataset.word = 'level';
    name.dataset.args = JSON.stringify([level]);
    name.textContent = word('level', [level]);
    drawing.appendChild(name);
    ['before', 'after'].forEach(function (side, k) {
      var count = counts[side][i];
      var length = Math.max(count > 0 ? 1 : 0, Math.round(longest * count / most));
      var barY = y + k * (barHeight + 1);
      drawing.appendChild(svg('rect', { 'class': side, x: left, y: barY, width: length, height: barHeight }));
      var label = svg('text', { x: left + length + 4, y: barY + barHeight - 2 });
      label.textContent = number(count);
      drawing.appendChild(label);
    });
  });
  return drawing;
}

// What a run ended as: a converted map, a copy of a map in which no units
// section was found, or a failure; and the page's word for it.
function judge(outcome) {
  if (outcome.unreadable || outcome.readFailed) return { kind: 'failed', verdict: 'unreadable' };
  if (outcome.tooLarge) return { kind: 'failed', verdict: 'tooLarge' };
  if (outcome.pageFailed) return { kind: 'failed', verdict: 'failedInPage', args: [outcome.pageFailed] };
  if (outcome.notKept) return { kind: 'failed', verdict: 'notKept' };
  var last = outcome.messages[outcome.messages.length - 1].id;
  if (outcome.status !== 0) return { kind: 'failed', verdict: last };
  return { kind: last === 'Done' ? 'converted' : 'unchanged', verdict: last };
}

// How many monsters moved; and how many were at the end of the range
// already, where there were any.
function change(outcome, mode) {
  if (outcome.monsters === 0) return say(element('p', 'change'), 'noMonsters');
  var moved = outcome.moved, stayed = outcome.monsters - moved;
  var line = element('p', 'change');
  line.appendChild(say(element('span'), mode === 'raise' ? 'raised' : 'lowered', [moved, number(moved)]));
  if (stayed > 0) {
    line.appendChild(document.createTextNode(' '));
    line.appendChild(say(element('span'), mode === 'raise' ? 'atTop' : 'atBottom', [stayed, number(stayed)]));
  }
  return line;
}

// The start of the echo is at hand; the whole is read from its Blob when
// asked for.
function echoBlock(outcome) {
  var block = element('div', 'echo-block');
  var caption = say(element('p', 'echo-caption'), 'echoCaption');
  caption.id = 'echo-caption-' + Math.random().toString(36).slice(2);
  block.appendChild(caption);
  if (outcome.closingMarkMissing) block.appendChild(say(element('p', 'echo-note'), 'echoPlus'));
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
  say(toggle, 'echoShowAll', [number(outcome.monsters)]);
  toggle.addEventListener('click', async function () {
    var open = toggle.getAttribute('aria-expanded') !== 'true';
    try {
      if (open && whole === null) whole = await outcome.echo.text();
    } catch (error) {
      return;
    }
    toggle.setAttribute('aria-expanded', String(open));
    echo.textContent = open ? whole : cut;
    if (open) say(toggle, 'echoShowLess'); else say(toggle, 'echoShowAll', [number(outcome.monsters)]);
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
  result.appendChild(element('h3', '', item.title));
  result.appendChild(say(element('p', 'verdict'), judged.verdict, judged.args));
  if (!outcome.messages) return { element: result, kind: judged.kind };
  result.dataset.status = String(outcome.status);
  result.dataset.messages = outcome.messages.map(function (m) { return m.id; }).join(' ');
  if (judged.kind === 'converted') {
    result.appendChild(change(outcome, mode));
    if (outcome.monsters > 0) {
      result.appendChild(chart(outcome.levelsBefore, outcome.levelsAfter));
      result.appendChild(say(element('p', 'legend'), 'legend'));
    }
    if (outcome.echoSize > 0) result.appendChild(echoBlock(outcome));
  }
  if (judged.kind !== 'failed' && outcome.destination) {
    var url = URL.createObjectURL(outcome.destination);
    state.links.push(url);
    state.offered.push({ name: item.saveName, blob: outcome.destination });
    var save = say(element('a', 'save'), judged.kind === 'unchanged' ? 'saveUnchanged' : 'save', [item.saveName]);
    save.href = url;
    save.download = item.saveName;
    result.appendChild(save);
  }
  result.appendChild(await consoleBlock(outcome));
  return { element: result, kind: judged.kind };
}

async function convertOne(file, mode) {
  try {
    return await state.converter.convertFile(file, mode);
  } catch (error) {
    // The module stops for good once it has aborted: a new one takes over.
    if (error instanceof WebAssembly.RuntimeError) {
      state.converter = await createKovastep();
      return { tooLarge: true };
    }
    if (error && (error.name === 'NotReadableError' || error.name === 'NotFoundError')) return { unreadable: true };
    return { pageFailed: describe(error) };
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

// Each file with the title of its card and its download name: a name met
// before gets a number on both.
export function itemsOf(files) {
  var seen = {};
  return files.map(function (file) {
    seen[file.name] = (seen[file.name] || 0) + 1;
    var number = seen[file.name];
    return { file: file, title: numbered(file.name, number), saveName: numbered(convertedName(file.name), number) };
  });
}

export async function run(mode) {
  if (state.busy || !state.converter) return;
  var notice = byId('notice');
  if (state.chosen.length === 0) {
    say(notice, 'nothingChosen');
    return;
  }
  clearResults();
  setBusy(true);
  var summary = byId('summary');
  try {
    var items = itemsOf(state.chosen);
    var counts = { converted: 0, unchanged: 0, failed: 0 };
    var results = byId('results');
    // One map at a time: a map goes through the module block by block.
    // The status line says how far the run is, but not for every map of
    // a quick run: each change of it is read out.
    var said = 0;
    for (var i = 0; i < items.length; i++) {
      if (i === 0 || performance.now() - said > 1000) {
        say(notice, 'working', [i + 1, items.length]);
        said = performance.now();
      }
      var shown = await showOutcome(items[i], await convertOne(items[i].file, mode), mode);
      counts[shown.kind]++;
      results.appendChild(shown.element);
    }
    byId('count-converted').textContent = number(counts.converted);
    byId('count-unchanged').textContent = number(counts.unchanged);
    byId('count-failed').textContent = number(counts.failed);
    byId('save-all').hidden = state.offered.length < 2;
    summary.hidden = false;
    say(notice, 'finished', [items.length]);
    // How far the module's memory grew: a block and the run's counts.
    document.body.dataset.moduleMemory = String(state.converter.memoryBytes());
  } catch (error) {
    say(notice, 'pageFailed', [describe(error)]);
  } finally {
    setBusy(false);
    finished();
  }
  // On the next frame, with the layout the results need anyway.
  if (!summary.hidden) requestAnimationFrame(function () { summary.focus(); });
}
