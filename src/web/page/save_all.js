// "Save all": every offered map in one zip, written by the inlined fflate.
import { byId, describe, element, finished, setBusy, state } from './state.js';
import { say, word } from './words.js';

// What a zip of the maps, stored, takes: a local header, the data and a
// data descriptor each, a central directory entry each and its end.
var ZIP_LIMIT = 0xFFFFFFFF;
function zipSize(maps) {
  return maps.reduce(function (total, map) {
    var name = new TextEncoder().encode(map.name).length;
    return total + 30 + name + map.blob.size + 16 + 46 + name;
  }, 22);
}

// Every offered map in one zip, stored: fflate writes the headers and
// takes each entry's CRC-32 as the map's bytes go past, a slice at a time
// as the maps were read; the zip's parts are those headers and the maps'
// own Blobs, so nothing is copied.
var ZIP_SLICE = 1 << 20;
async function zipOf(maps) {
  var parts = [];
  var failure = null;
  var current = null;
  var map = null;
  var placed = false;
  var zip = new fflate.Zip(function (error, chunk) {
    if (error) {
      failure = error;
    } else if (chunk === current) {
      if (!placed) parts.push(map.blob);
      placed = true;
    } else {
      parts.push(chunk);
    }
  });
  for (var i = 0; i < maps.length; i++) {
    map = maps[i];
    placed = false;
    var entry = new fflate.ZipPassThrough(map.name);
    zip.add(entry);
    for (var at = 0; at < map.blob.size; at += ZIP_SLICE) {
      current = new Uint8Array(await map.blob.slice(at, at + ZIP_SLICE).arrayBuffer());
      entry.push(current);
      if (failure) throw failure;
    }
    current = new Uint8Array(0);
    entry.push(current, true);
    if (failure) throw failure;
  }
  zip.end();
  if (failure) throw failure;
  return new Blob(parts, { type: 'application/zip' });
}

export async function saveAll() {
  if (state.busy || state.offered.length === 0) return;
  setBusy(true);
  var notice = byId('notice');
  var link = null;
  try {
    var old = byId('zip-link');
    if (old) old.remove();
    if (zipSize(state.offered) > ZIP_LIMIT) {
      say(notice, 'zipTooLarge');
      return;
    }
    say(notice, 'zipping');
    var blob;
    try {
      blob = await zipOf(state.offered);
    } catch (error) {
      say(notice, 'zipFailed', [describe(error)]);
      return;
    }
    if (!(await state.converter.readable(blob))) {
      say(notice, 'zipNotKept');
      return;
    }
    var url = URL.createObjectURL(blob);
    state.links.push(url);
    link = say(element('a', 'save'), 'zipAgain', [word('zipName')]);
    link.id = 'zip-link';
    link.href = url;
    link.download = word('zipName');
    byId('summary').appendChild(link);
    say(notice, 'zipped', [state.offered.length, word('zipName')]);
  } catch (error) {
    say(notice, 'pageFailed', [describe(error)]);
  } finally {
    setBusy(false);
    finished();
  }
  if (link) link.click();
}
