// "Save all": every offered map in one zip, stored, made of the maps' own
// Blobs (zip.js): the page holds no second copy of any map. Where the browser
// lets a page write a file the player picks (Chromium), the zip goes straight
// into it; elsewhere it is offered as the Blob it is.
import { takenName } from './cards.js';
import { byId, describe, element, setBusy, state } from './state.js';
import { say } from './words.js';
import { zipOf } from './zip.js';

// Raised and lowered maps saved in one visit never share a zip's name.
var ZIP_NAMES = { raise: 'kovastep-raised.zip', lower: 'kovastep-lowered.zip' };

function zipOfMaps(maps) {
  return zipOf(maps.map(function (map) { return { name: map.name, blob: map.blob, crc: map.crc }; }), new Date());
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
      // The zip is made of the maps' Blobs as they are: each must still be
      // there for the browser to give.
      for (var i = 0; i < maps.length; i++) {
        if (!(await state.converter.readable(maps[i].blob))) throw new DOMException('a map is gone', 'NotReadableError');
      }
      if (handle) {
        await zipOfMaps(maps).stream().pipeTo(await handle.createWritable());
        name = handle.name;
      } else {
        var blob = zipOfMaps(maps);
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
