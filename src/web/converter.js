// Added to the module's own script: the one call the page makes. It reads the
// file (a File or any Blob) in slices, feeds each through the module and keeps
// the converted slices as the new map's Blob, so that neither the module nor
// the page holds the map whole; the caller gets everything copied out.
var KOVASTEP_SLICE = 1 << 20;
// Converted slices are joined into one Blob every so often: the browser keeps
// a Blob's bytes outside the page's memory.
var KOVASTEP_JOIN_EVERY = 64;

Module['convertFile'] = async function (file, mode, sliceSize) {
  var slice = sliceSize || KOVASTEP_SLICE;
  var text = function (pointer, size) {
    return new TextDecoder().decode(HEAPU8.subarray(pointer, pointer + size));
  };
  var readSlice = async function (from, to) {
    return new Uint8Array(await file.slice(from, to).arrayBuffer());
  };
  // The first slice gives the header check its 40 bytes and is then the
  // pass's first block: a real map is read once, in one slice.
  var first;
  try {
    first = await readSlice(0, slice);
  } catch (error) {
    return { unreadable: true };
  }
  var head = Math.min(first.length, 40);
  var place = Module['_kovastep_block'](Math.max(slice, first.length));
  if (!place) return { tooLarge: true };
  HEAPU8.set(first.subarray(0, head), place);
  var destination = null;
  var status;
  if (Module['_kovastep_start'](mode === 'lower' ? 1 : 0, head)) {
    var joined = null;
    var parts = [];
    var readFailed = 0;
    for (var at = 0, bytes = first; ; ) {
      // Read again: the module's memory may have moved since the last call.
      place = Module['_kovastep_block'](bytes.length);
      HEAPU8.set(bytes, place);
      Module['_kovastep_convert_block'](bytes.length);
      parts.push(HEAPU8.slice(place, place + bytes.length));
      if (parts.length === KOVASTEP_JOIN_EVERY) {
        joined = new Blob(joined ? [joined].concat(parts) : parts);
        parts = [];
      }
      at += bytes.length;
      if (at >= file.size || bytes.length === 0) break;
      try {
        bytes = await readSlice(at, at + slice);
      } catch (error) {
        readFailed = 1;
        break;
      }
    }
    status = Module['_kovastep_end'](readFailed);
    // A copy that failed offers nothing: the console program would leave a part.
    if (status === 0) {
      destination = new Blob(joined ? [joined].concat(parts) : parts, { type: 'application/octet-stream' });
    }
  } else {
    status = 1;
  }
  var messages = [];
  var count = Module['_kovastep_message_count']();
  for (var i = 0; i < count; i++) {
    var id = Module['_kovastep_message'](i);
    var name = Module['_kovastep_message_name'](id);
    messages.push({
      id: text(name, HEAPU8.indexOf(0, name) - name),
      text: text(Module['_kovastep_message_text'](id), Module['_kovastep_message_text_size'](id)),
    });
  }
  var monsters = Module['_kovastep_monster_count']();
  var before = Module['_kovastep_levels_before']();
  var after = Module['_kovastep_levels_after']();
  var result = {
    status: status,
    messages: messages,
    transcript: text(Module['_kovastep_transcript'](), Module['_kovastep_transcript_size']()),
    echo: text(Module['_kovastep_echo'](), Module['_kovastep_echo_size']()),
    destination: destination,
    levelsBefore: HEAPU8.slice(before, before + monsters),
    levelsAfter: HEAPU8.slice(after, after + monsters),
  };
  Module['_kovastep_release']();
  return result;
};

// The module's memory in bytes: it grows only as far as one block and the
// run's record need.
Module['memoryBytes'] = function () {
  return HEAPU8.length;
};

// The banner the console program prints before everything else.
Module['bannerBytes'] = function () {
  var start = Module['_kovastep_banner']();
  return HEAPU8.slice(start, start + Module['_kovastep_banner_size']());
};
