// "Save all": every offered map in one zip, stored, streamed by the inlined
// client-zip (ZIP64 past 4 GB). Where the browser lets a page write a file the
// player picks (Chromium), the zip goes straight into it and is never held;
// elsewhere it becomes a Blob, which the browser keeps outside the page.
import { makeZip } from 'client-zip';
import { takenName } from './cards.js';
import { byId, describe, element, setBusy, state } from './state.js';
import { say } from './words.js';

// Raised and lowered maps saved in one visit never share a zip's name.
var ZIP_NAMES = { raise: 'kovastep-raised.zip', lower: 'kovastep-lowered.zip' };

function zipOf(maps) {
  return makeZip(maps.map(function (map) { return { name: map.name, input: map.blob, size: map.blob.size }; }));
}

// The zip as a Blob, its chunks joined every so often: the browser keeps a
// Blob's bytes outside the page's memory.
var JOIN_EVERY = 64;
async function blobOf(stream) {
  var reader = stream.getReader();
  var joined = null;
  var parts = [];
  for (;;) {
    var next = await reader.read();
    if (next.done) break;
    parts.push(next.value);
    if (parts.length === JOIN_EVERY) {
      joined = new Blob(joined ? [joined].concat(parts) : parts);
      parts = [];
    }
  }
  return new Blob(joined ? [joined].concat(parts) : parts, { type: 'application/zip' });
}

// The file the player picks for the zip; null where the picker was closed.
// Asked before anything else, while the press still lets the page ask.
async function pickedFile(name) {
  try {
    return await window.showSaveFilePicker({
      suggestedName: name, types: [{ description: 'ZIP', accept: { 'application/zip': ['.zip'] } }],
    });
  } catch (error) {
    if (error && error.name === 'AbortError') return null;
    throw error;
  }
}

export async function saveAll() {
  if (state.busy || state.offered.length === 0) return;
  var notice = byId('notice');
  var maps = state.offered.slice();
  var name = ZIP_NAMES[state.mode] || ZIP_NAMES.raise;
  var link = null;
  var streamed = typeof window.showSaveFilePicker === 'function';
  setBusy(true);
  // A zip under way is not stopped half-way: Stop is not offered.
  byId('stop').hidden = true;
  try {
    var old = byId('zip-link');
    if (old) old.remove();
    var handle = null;
    if (streamed) {
      handle = await pickedFile(name);
      if (!handle) return;
    }
    say(notice, 'zipping');
    try {
      if (handle) {
        await zipOf(maps).pipeTo(await handle.createWritable());
        name = handle.name;
      } else {
        var blob = await blobOf(zipOf(maps));
        if (!(await state.converter.readable(blob))) {
          say(notice, 'zipNotKept');
          return;
        }
        name = takenName(name);
        var url = URL.createObjectURL(blob);
        state.links.push(url);
        link = say(element('a', 'save'), 'zipAgain', [name]);
        link.id = 'zip-link';
        link.href = url;
        link.download = name;
        byId('summary').appendChild(link);
      }
    } catch (error) {
      notice.dataset.error = describe(error);
      say(notice, 'zipFailed');
      return;
    }
    say(notice, handle ? 'zipSaved' : 'zipped', [maps.length, name]);
  } catch (error) {
    notice.dataset.error = describe(error);
    say(notice, 'pageFailed');
  } finally {
    setBusy(false);
    // The new state is said in the status line: the focus goes there.
    notice.focus();
  }
  if (link) link.click();
}
