// Added to the module's own script: the calls the page makes. convertFile
// reads the file (a File or any Blob) in slices, feeds each through the
// module and keeps the converted slices as the new map's Blob, and the echo
// as a Blob beside it, so that neither the module nor the page holds the map
// or its echo whole; the caller gets everything copied out.
var KOVASTEP_SLICE = 1 << 20;
// What the header check reads first.
var KOVASTEP_HEADER = 40;
// Slices are joined into one Blob every so often: the browser keeps a
// Blob's bytes outside the page's memory.
var KOVASTEP_JOIN_EVERY = 64;
// The start of the echo kept as text for the card; the whole is a Blob.
var KOVASTEP_ECHO_HEAD = 4096;

// A Blob gathered part by part.
function KovastepParts() {
  this.joined = null;
  this.parts = [];
}
KovastepParts.prototype.add = function (part) {
  this.parts.push(part);
  if (this.parts.length === KOVASTEP_JOIN_EVERY) {
    this.joined = new Blob(this.joined ? [this.joined].concat(this.parts) : this.parts);
    this.parts = [];
  }
};
KovastepParts.prototype.blob = function (type) {
  return new Blob(this.joined ? [this.joined].concat(this.parts) : this.parts, type ? { type: type } : undefined);
};

// A slice the browser did not give whole: the file changed or went away
// while it was read.
function KovastepShortRead() {
  this.name = 'KovastepShortRead';
  this.message = 'the file changed while it was read';
}

// The run was asked to stop before its next slice.
function KovastepStopped() {
  this.name = 'KovastepStopped';
  this.message = 'stopped';
}

// The browser gave the page no memory for a slice.
function KovastepNoMemory() {
  this.name = 'KovastepNoMemory';
  this.message = 'no memory for a slice';
}

// The bytes from..to of a file, all of them, or KovastepShortRead; added to
// the module's SHA-256 of the file as read. What the file held when it was
// chosen is compared with what a run reads of it by that digest: a change
// of any bytes, however chosen, gives another.
async function kovastepSlice(file, from, to) {
  var bytes = new Uint8Array(await file.slice(from, to).arrayBuffer());
  if (bytes.length !== to - from) throw new KovastepShortRead();
  var place = Module['_kovastep_slice_buffer'](bytes.length);
  if (!place) throw new KovastepNoMemory();
  HEAPU8.set(bytes, place);
  Module['_kovastep_digest_add'](bytes.length);
  return bytes;
}

// The digest of the bytes read since the last start, as hexadecimal text.
function kovastepDigest() {
  var at = Module['_kovastep_digest_end']();
  var text = '';
  for (var i = 0; i < 32; i++) text += (HEAPU8[at + i] | 0x100).toString(16).slice(1);
  return text;
}

// A chosen file's size and sum, taken as it is chosen. A browser may
// hand out a file's new bytes under its old size (Firefox), or say nothing
// but a size of 0 for a file deleted since (Chromium): a run compares what
// it reads with this, and never converts a mix, a prefix or nothing.
Module['fingerprint'] = async function (file, sliceSize) {
  var slice = Math.max(1, sliceSize || KOVASTEP_SLICE);
  var size = file.size;
  Module['_kovastep_digest_start']();
  for (var at = 0; at < size; at += slice) await kovastepSlice(file, at, Math.min(size, at + slice));
  return { size: size, digest: kovastepDigest() };
};

// What the run is told and asked as it goes: `progress(bytesRead, size)`
// after each slice, and `stopped()` before each, which ends the run there.
// With `write(bytes)` (a file the page writes into a folder), each converted
// slice goes there as it is made, and no Blob of the map is kept.
Module['convertFile'] = async function (file, mode, sliceSize, chosen, watch) {
  var slice = Math.max(1, sliceSize || KOVASTEP_SLICE);
  var text = function (pointer, size) {
    return new TextDecoder().decode(HEAPU8.subarray(pointer, pointer + size));
  };
  Module['_kovastep_digest_start']();
  var readSlice = async function (from) {
    if (watch && watch.stopped()) throw new KovastepStopped();
    var to = Math.min(file.size, from + slice);
    var bytes = await kovastepSlice(file, from, to);
    if (watch) watch.progress(to, file.size);
    return bytes;
  };
  // A file whose size is not the one it was chosen with is not read at all.
  var sameAsChosen = function (read) {
    return !chosen || (file.size === chosen.size && read === chosen.size && kovastepDigest() === chosen.digest);
  };
  // A run left before its end: the module ends the pass, if there is one,
  // and lets go of what it kept.
  var leave = function (outcome) {
    Module['_kovastep_end'](1);
    Module['_kovastep_release']();
    return outcome;
  };
  if (chosen && file.size !== chosen.size) return { changed: true };
  // The header check needs its 40 bytes, however small the slices: they are
  // gathered first, and then fed to the pass like every other slice.
  var slices = [];
  var at = 0;
  try {
    do {
      var first = await readSlice(at);
      slices.push(first);
      at += first.length;
    } while (at < Math.min(file.size, KOVASTEP_HEADER));
  } catch (error) {
    if (error instanceof KovastepStopped) return { stopped: true };
    if (error instanceof KovastepNoMemory) return { tooLarge: true };
    return chosen ? { changed: true } : { unreadable: true, error: String(error && error.name) };
  }
  var head = Math.min(at, KOVASTEP_HEADER);
  var place = Module['_kovastep_slice_buffer'](Math.max(slice, head));
  if (!place) return { tooLarge: true };
  for (var i = 0, filled = 0; filled < head; i++) {
    var part = slices[i].subarray(0, head - filled);
    HEAPU8.set(part, place + filled);
    filled += part.length;
  }

  var destination = null;
  var echo = new KovastepParts();
  var echoHead = '';
  var echoSize = 0;
  // The echo printed while a block was converted, taken out at once.
  var takeEcho = function () {
    var size = Module['_kovastep_echo_size']();
    if (size === 0) return;
    var pointer = Module['_kovastep_echo']();
    var piece = HEAPU8.slice(pointer, pointer + size);
    Module['_kovastep_echo_taken']();
    echo.add(piece);
    echoSize += size;
    if (echoHead.length < KOVASTEP_ECHO_HEAD) {
      echoHead += new TextDecoder().decode(piece.subarray(0, KOVASTEP_ECHO_HEAD - echoHead.length));
    }
  };
  var status;
  var readFailed = 0;
  var before = 0;
  if (Module['_kovastep_start'](mode === 'lower' ? 1 : 0, head)) {
    before = Module['_kovastep_message_count']();
    var converted = new KovastepParts();
    var finalBytes = function (size) {
      var start = Module['_kovastep_converted']();
      return HEAPU8.slice(start, start + size);
    };
    var writeError = '';
    // Written to the chosen folder, or kept for a download; false when the
    // folder's file could not take them.
    var keep = async function (made) {
      if (!(watch && watch.write)) {
        converted.add(made);
        return true;
      }
      if (made.length === 0) return true;
      try {
        await watch.write(made);
        return true;
      } catch (error) {
        writeError = String(error && error.name);
        return false;
      }
    };
    for (var next = 0; ; next++) {
      var bytes = next < slices.length ? slices[next] : null;
      var inPlace = false;
      if (!bytes) {
        if (at >= file.size) break;
        try {
          bytes = await readSlice(at);
          inPlace = true;
        } catch (error) {
          if (error instanceof KovastepStopped) return leave({ stopped: true });
          if (error instanceof KovastepNoMemory) return leave({ tooLarge: true });
          readFailed = 1;
          break;
        }
        at += bytes.length;
      } else {
        slices[next] = null;
      }
      if (bytes.length === 0) break;
      // Asked again: the module's memory may have moved since the last call.
      place = Module['_kovastep_slice_buffer'](bytes.length);
      if (!place) return { tooLarge: true };
      // A slice just read is there already, put by its read; those read
      // for the header check are put there now.
      if (!inPlace) HEAPU8.set(bytes, place);
      // The bytes made final may begin with one or two the last block held
      // back, and end short of the block by those held back now.
      var made = finalBytes(Module['_kovastep_convert_block'](bytes.length));
      takeEcho();
      if (!(await keep(made))) return leave({ writeFailed: true, error: writeError });
    }
    if (!readFailed && !(await keep(finalBytes(Module['_kovastep_held_back']())))) {
      return leave({ writeFailed: true, error: writeError });
    }
    status = Module['_kovastep_end'](readFailed);
    // Bytes that are not those chosen are no map of the player's: nothing of
    // them is shown or offered.
    if (chosen && (readFailed || !sameAsChosen(at))) return leave({ changed: true });
    // A copy that failed offers nothing: the console program would leave a part.
    if (status === 0 && !(watch && watch.write)) destination = converted.blob('application/octet-stream');
  } else {
    status = 1;
    before = Module['_kovastep_message_count']();
    // The header check read only the first bytes: the rest must be as chosen too.
    if (chosen) {
      try {
        for (; at < file.size; at += (await readSlice(at)).length) { /* summed as read */ }
      } catch (error) {
        return leave(error instanceof KovastepStopped ? { stopped: true } : { changed: true });
      }
      if (!sameAsChosen(at)) return leave({ changed: true });
    }
  }
  var messages = [];
  var count = Module['_kovastep_message_count']();
  for (var m = 0; m < count; m++) {
    var id = Module['_kovastep_message'](m);
    var name = Module['_kovastep_message_name'](id);
    messages.push({
      id: text(name, HEAPU8.indexOf(0, name) - name),
      text: text(Module['_kovastep_message_text'](id), Module['_kovastep_message_text_size'](id)),
    });
  }
  // How the run ended and what it counted: the module's one report.
  var report = JSON.parse(text(Module['_kovastep_report'](), Module['_kovastep_report_size']()));
  var counted = report.monsters;
  var echoBlob = echo.blob('text/plain');
  var joinTexts = function (from, to) {
    return messages.slice(from, to).map(function (message) { return message.text; }).join('');
  };
  var result = {
    status: status,
    readFailed: readFailed === 1,
    messages: messages,
    // What the console program prints after its banner: the messages, with
    // the echo after "Converting in progress... ".
    transcript: new Blob([joinTexts(0, before), echoBlob, joinTexts(before, messages.length)], { type: 'text/plain' }),
    echo: echoBlob,
    echoHead: echoHead,
    echoSize: echoSize,
    end: report.end,
    recordsCutShort: counted.recordsCutShort,
    destination: destination,
    // The new map's CRC-32, for a zip of it.
    crc: Module['_kovastep_made_crc']() >>> 0,
    written: status === 0 && Boolean(watch && watch.write),
    monsters: counted.moved + counted.atLimit + counted.keptAt.reduce(function (sum, n) { return sum + n; }, 0),
    moved: counted.moved,
    atLimit: counted.atLimit,
    // Kept for want of a known template, by the level they would have gone to.
    keptAt: counted.keptAt,
    levelsBefore: counted.before,
    levelsAfter: counted.after,
  };
  Module['_kovastep_release']();
  return result;
};

// Whether the browser can still give a Blob's bytes: a Blob it could not
// keep fails when read, and its download would be empty.
Module['readable'] = async function (blob) {
  if (blob.size === 0) return true;
  try {
    return (await blob.slice(blob.size - 1).arrayBuffer()).byteLength === 1;
  } catch (error) {
    return false;
  }
};

// The page names new maps and twins by the drop mode's rule.
var kovastepName = function (call) {
  return function (name, number) {
    var bytes = new TextEncoder().encode(name);
    var place = Module['_malloc'](bytes.length + 1);
    HEAPU8.set(bytes, place);
    var made = call(place, bytes.length, number);
    var result = new TextDecoder().decode(HEAPU8.subarray(made, made + Module['_kovastep_name_size']()));
    Module['_free'](place);
    return result;
  };
};
Module['convertedName'] = kovastepName(function (place, size) { return Module['_kovastep_converted_name'](place, size); });
Module['twinName'] = kovastepName(function (place, size, number) {
  return Module['_kovastep_twin_name'](place, size, number);
});

// The module's memory in bytes: it grows only as far as one block needs.
Module['memoryBytes'] = function () {
  return HEAPU8.length;
};
