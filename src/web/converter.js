// Added to the module's own script: the one call the page makes. It copies
// the map into the module, runs the conversion and copies everything out, so
// the caller holds no view into the module's memory.
Module['convertMap'] = function (bytes, mode) {
  var text = function (pointer, size) {
    return new TextDecoder().decode(HEAPU8.subarray(pointer, pointer + size));
  };
  var place = Module['_kovastep_map_buffer'](bytes.length);
  if (!place) return null;
  HEAPU8.set(bytes, place);
  var status = Module['_kovastep_convert'](mode === 'lower' ? 1 : 0);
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
  var destination = Module['_kovastep_destination']();
  var monsters = Module['_kovastep_monster_count']();
  var before = Module['_kovastep_levels_before']();
  var after = Module['_kovastep_levels_after']();
  var result = {
    status: status,
    messages: messages,
    transcript: text(Module['_kovastep_transcript'](), Module['_kovastep_transcript_size']()),
    echo: text(Module['_kovastep_echo'](), Module['_kovastep_echo_size']()),
    destination: destination ? HEAPU8.slice(destination, destination + Module['_kovastep_destination_size']()) : null,
    levelsBefore: HEAPU8.slice(before, before + monsters),
    levelsAfter: HEAPU8.slice(after, after + monsters),
  };
  Module['_kovastep_release']();
  return result;
};

// The banner the console program prints before everything else.
Module['bannerBytes'] = function () {
  var start = Module['_kovastep_banner']();
  return HEAPU8.slice(start, start + Module['_kovastep_banner_size']());
};
