// Choosing maps with the button or by dropping them, files or folders, on
// the page: each choice adds to the list, and each map can be taken out.
import { clearResults, itemsOf } from './cards.js';
import { byId, element, nameKey, setBusy, state } from './state.js';
import { say, sayLabel } from './words.js';

// Each file is read once as it is chosen, for what a run later checks it
// against: a map that changes after it is chosen is never converted.
async function entryOf(file) {
  var fingerprint = null;
  try {
    fingerprint = await state.converter.fingerprint(file);
  } catch (error) {
    fingerprint = null;
  }
  return { file: file, fingerprint: fingerprint, key: nameKey(file.name) };
}

// Maps added to the list, and notes on dropped folders that gave none.
export async function choose(files, notes) {
  if (state.busy || !state.converter) return;
  var notice = byId('notice');
  clearResults();
  setBusy(true);
  // Reading the chosen files is quick and cannot be stopped half-way.
  byId('stop').hidden = true;
  try {
    if (files.length > 0) say(notice, 'reading');
    for (var i = 0; i < files.length; i++) state.chosen.push(await entryOf(files[i]));
  } finally {
    setBusy(false);
  }
  showChosen();
  showNotes(notes || []);
}

function showNotes(notes) {
  var notice = byId('notice');
  notice.textContent = '';
  delete notice.dataset.word;
  delete notice.dataset.args;
  notes.forEach(function (note) {
    notice.appendChild(say(element('span', 'folder-note'), note.word, [note.folder]));
    notice.appendChild(document.createTextNode(' '));
  });
}

function showChosen() {
  var list = byId('chosen');
  list.textContent = '';
  itemsOf(state.chosen).forEach(function (item, index) {
    var row = element('li');
    row.appendChild(element('span', 'chosen-name', item.title));
    var remove = say(element('button', 'remove'), 'remove');
    remove.type = 'button';
    sayLabel(remove, 'removeOne', [item.title]);
    remove.addEventListener('click', function () { removeAt(index); });
    row.appendChild(remove);
    list.appendChild(row);
  });
  if (state.chosen.length === 0) say(byId('chosen-count'), 'noneChosen');
  else say(byId('chosen-count'), 'chosenCount', [state.chosen.length]);
  setBusy(false);
}

function removeAt(index) {
  if (state.busy) return;
  state.chosen.splice(index, 1);
  clearResults();
  showChosen();
  // The focus stays in the list, on the next map's button, or on the list's end.
  var buttons = byId('chosen').querySelectorAll('button');
  if (buttons.length) buttons[Math.min(index, buttons.length - 1)].focus();
  else byId('maps').focus();
}

export function removeAll() {
  if (state.busy) return;
  state.chosen = [];
  clearResults();
  showChosen();
  byId('maps').focus();
}

function carriesFiles(event) {
  return event.dataTransfer && Array.prototype.indexOf.call(event.dataTransfer.types || [], 'Files') >= 0;
}

// The entries of a folder, read to the end: a folder gives them in batches.
function folderEntries(folder) {
  var reader = folder.createReader();
  var all = [];
  return new Promise(function (resolve, reject) {
    var next = function () {
      reader.readEntries(function (batch) {
        if (batch.length === 0) return resolve(all);
        all = all.concat(Array.from(batch));
        next();
      }, reject);
    };
    next();
  });
}

function isMap(name) { return /\.alm$/i.test(name); }

// Whether any folder below holds a map, at any depth.
async function mapsBelow(folder) {
  var entries = await folderEntries(folder);
  if (entries.some(function (entry) { return entry.isFile && isMap(entry.name); })) return true;
  for (var i = 0; i < entries.length; i++) {
    if (entries[i].isDirectory && await mapsBelow(entries[i])) return true;
  }
  return false;
}

function fileOf(entry) {
  return new Promise(function (resolve, reject) { entry.file(resolve, reject); });
}

// Explorer's order: digits as numbers, map2 before map10.
var explorerOrder = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

// A dropped folder gives the .alm maps directly inside it, in Explorer's
// order, as the Windows program takes a dropped folder; where it has none, a
// note says whether its sub-folders have some.
async function dropped(transfer) {
  var files = [];
  var notes = [];
  var items = Array.from(transfer.items || []);
  var entries = items.map(function (item) { return item.webkitGetAsEntry ? item.webkitGetAsEntry() : null; });
  if (!entries.some(function (entry) { return entry && entry.isDirectory; })) {
    return { files: Array.from(transfer.files), notes: notes };
  }
  for (var i = 0; i < entries.length; i++) {
    var entry = entries[i];
    if (!entry) continue;
    if (entry.isFile) {
      files.push(await fileOf(entry));
      continue;
    }
    var inside = await folderEntries(entry);
    var maps = inside.filter(function (e) { return e.isFile && isMap(e.name); })
      .sort(function (a, b) { return explorerOrder.compare(a.name, b.name); });
    for (var k = 0; k < maps.length; k++) files.push(await fileOf(maps[k]));
    if (maps.length === 0) {
      var below = false;
      for (var j = 0; j < inside.length && !below; j++) below = inside[j].isDirectory && await mapsBelow(inside[j]);
      notes.push({ word: below ? 'folderBelow' : 'folderEmpty', folder: entry.name });
    }
  }
  return { files: files, notes: notes };
}

// Files may be dropped anywhere on the window; an overlay shows that they
// will be taken, and during a run the status line says why they are not.
export function acceptDrops() {
  var overlay = byId('overlay');
  var depth = 0;
  window.addEventListener('dragenter', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    depth++;
    overlay.hidden = state.busy;
  });
  window.addEventListener('dragover', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = state.busy ? 'none' : 'copy';
  });
  window.addEventListener('dragleave', function () {
    depth = Math.max(0, depth - 1);
    if (depth === 0) overlay.hidden = true;
  });
  window.addEventListener('drop', async function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    depth = 0;
    overlay.hidden = true;
    if (state.busy) {
      say(byId('notice'), 'dropWhileBusy');
      return;
    }
    var given = await dropped(event.dataTransfer);
    await choose(given.files, given.notes);
  });
}
