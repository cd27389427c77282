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

function fileOf(entry) {
  return new Promise(function (resolve, reject) { entry.file(resolve, reject); });
}

// A dropped folder, read the one way or the other: each way gives what is in
// it as { name, file() } for a file and { name, folder } for a folder.
// Chromium refuses the old entries API to a page opened from disk, where the
// folder's handle still reads it.
function byEntry(entry) {
  return {
    name: entry.name,
    list: async function () {
      return (await folderEntries(entry)).map(function (inside) {
        return inside.isDirectory ? { name: inside.name, folder: byEntry(inside) }
          : { name: inside.name, file: function () { return fileOf(inside); } };
      });
    },
  };
}

function byHandle(handle) {
  return {
    name: handle.name,
    list: async function () {
      var inside = [];
      for await (var each of handle.values()) {
        inside.push(each.kind === 'directory' ? { name: each.name, folder: byHandle(each) }
          : { name: each.name, file: (function (file) { return function () { return file.getFile(); }; })(each) });
      }
      return inside;
    },
  };
}

function isMap(name) { return /\.alm$/i.test(name); }

// Whether any folder below holds a map, at any depth.
async function mapsBelow(folder) {
  var inside = await folder.list();
  if (inside.some(function (each) { return each.file && isMap(each.name); })) return true;
  for (var i = 0; i < inside.length; i++) {
    if (inside[i].folder && await mapsBelow(inside[i].folder)) return true;
  }
  return false;
}

// Explorer's order: digits as numbers, map2 before map10.
var explorerOrder = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

// What a drop gives, taken while its event lasts: the browser gives nothing
// of it afterwards. Each item with every way there is to read it.
function takenFrom(transfer) {
  return Array.from(transfer.items || []).filter(function (item) { return item.kind === 'file'; }).map(function (item) {
    var handle = null;
    if (item.getAsFileSystemHandle) handle = item.getAsFileSystemHandle().catch(function () { return null; });
    return { file: item.getAsFile(), entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null, handle: handle };
  });
}

// The folder's contents by the first way that reads it; null where none does.
async function contentsOf(item) {
  var ways = [];
  if (item.entry && item.entry.isDirectory) ways.push(function () { return byEntry(item.entry); });
  ways.push(async function () {
    var handle = item.handle && await item.handle;
    return handle && handle.kind === 'directory' ? byHandle(handle) : null;
  });
  for (var i = 0; i < ways.length; i++) {
    try {
      var folder = await ways[i]();
      if (folder) return { folder: folder, inside: await folder.list() };
    } catch (error) {
      // The next way, if there is one.
    }
  }
  return null;
}

async function isFolder(item) {
  if (item.entry) return item.entry.isDirectory;
  var handle = item.handle && await item.handle;
  return Boolean(handle && handle.kind === 'directory');
}

// A dropped folder gives the .alm maps directly inside it, in Explorer's
// order, as the Windows program takes a dropped folder; where it has none, a
// note says whether its sub-folders have some. A folder no way can read is
// named, and the files dropped with it are kept.
async function dropped(taken) {
  var files = [];
  var notes = [];
  for (var i = 0; i < taken.length; i++) {
    var item = taken[i];
    if (!(await isFolder(item))) {
      if (item.file) files.push(item.file);
      continue;
    }
    var name = item.entry ? item.entry.name : (item.file ? item.file.name : '');
    var contents = await contentsOf(item);
    if (!contents) {
      notes.push({ word: 'folderUnreadable', folder: name });
      continue;
    }
    var maps = contents.inside.filter(function (each) { return each.file && isMap(each.name); })
      .sort(function (a, b) { return explorerOrder.compare(a.name, b.name); });
    for (var k = 0; k < maps.length; k++) files.push(await maps[k].file());
    if (maps.length === 0) {
      var below = false;
      for (var j = 0; j < contents.inside.length && !below; j++) {
        below = Boolean(contents.inside[j].folder) && await mapsBelow(contents.inside[j].folder);
      }
      notes.push({ word: below ? 'folderBelow' : 'folderEmpty', folder: name });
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
  // Taken during a run too: a drop the browser refuses fires no event, and
  // the page could not say why nothing happened.
  window.addEventListener('dragover', function (event) {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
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
    var given = await dropped(takenFrom(event.dataTransfer));
    await choose(given.files, given.notes);
  });
}
