// "Save into a folder…": where the browser lets a page write into a folder
// the player picks (the File System Access API: Chromium, Edge, Opera), each
// converted map is written there as it is converted, so that none has to be
// held; named as the Windows program names maps beside those already there.
import { byId, nameKey, state } from './state.js';
import { say } from './words.js';

export var folder = { handle: null };

export function folderSaving() { return typeof window.showDirectoryPicker === 'function'; }

export async function chooseFolder() {
  if (state.busy) return;
  var picked;
  try {
    picked = await window.showDirectoryPicker({ id: 'kovastep-maps', mode: 'readwrite' });
  } catch (error) {
    return;  // the picker closed without a folder
  }
  folder.handle = picked;
  say(byId('folder-chosen'), 'folderChosen', [picked.name]);
  byId('folder-forget').hidden = false;
}

export function forgetFolder() {
  if (state.busy) return;
  folder.handle = null;
  say(byId('folder-chosen'), 'folderNone');
  byId('folder-forget').hidden = true;
}

// The names the folder holds, as Windows compares them, read once a run.
export async function namesInFolder() {
  var names = new Set();
  for await (var entry of folder.handle.keys()) names.add(nameKey(entry));
  return names;
}

// A new file in the folder under the first name that is free of those there
// and those this run wrote: the map's own, or its twins' ("castle1 (2).alm").
// Each name is looked at again as the map is written: a file that appeared
// under it meanwhile, even an empty one another run has just begun, is left
// alone and the next name taken, so that nothing there is ever written over.
async function present(name) {
  try {
    await folder.handle.getFileHandle(name);
    return true;
  } catch (error) {
    if (error && error.name === 'NotFoundError') return false;
    throw error;
  }
}

export async function newFileIn(taken, saveBase, first, numbered) {
  for (var n = first; ; n++) {
    var name = numbered(saveBase, n);
    if (taken.has(nameKey(name))) continue;
    taken.add(nameKey(name));
    if (await present(name)) continue;
    var handle = await folder.handle.getFileHandle(name, { create: true });
    if ((await handle.getFile()).size !== 0) continue;
    var writable;
    try {
      writable = await handle.createWritable();
    } catch (error) {
      await folder.handle.removeEntry(name).catch(function () {});
      throw error;
    }
    return {
      name: name,
      write: function (bytes) { return writable.write(bytes); },
      // Kept only once it is whole; otherwise the file begun goes.
      keep: function () { return writable.close(); },
      drop: async function () {
        await writable.abort().catch(function () {});
        await folder.handle.removeEntry(name).catch(function () {});
      },
    };
  }
}
