// The details of a converted map's card: how many monsters moved, the chart
// of the levels before and after, the level echo and the console's output.
import { element, svg } from './state.js';
import { LEVELS, chartArgs, say, sayLabel } from './words.js';

// Echoes longer than this are folded behind a toggle.
var FOLDED_ECHO = 240;
// A console output larger than this is read only when its details open.
var SHOWN_TRANSCRIPT = 1 << 20;

// One row a level, a bar for before and one for after, each with its count
// at its end: the counts get the room the longest of them needs, so counts
// of any size never run into each other or off the card.
export function chart(before, after) {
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

// How many monsters moved; how many were at the end of the range already,
// and how many were kept since their kind has no known monster at the level
// sought, where there were any, with what to do about those.
export function change(outcome, mode) {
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
export function echoBlock(outcome) {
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
export async function consoleBlock(outcome) {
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

