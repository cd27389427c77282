// A stored zip of the new maps, made of their own Blobs and the small parts
// around them: the browser joins them, and no byte of a map is copied, so
// that Save all holds no second copy of any map. Each map's CRC-32 was taken
// as it was made. ZIP64 records stand where a size, an offset or the count
// passes what the plain records hold (APPNOTE 6.3.9, 4.3 and 4.5.3).

var LOCAL = 0x04034b50;
var CENTRAL = 0x02014b50;
var END = 0x06054b50;
var END64 = 0x06064b50;
var LOCATOR64 = 0x07064b50;
var ZIP64_EXTRA = 0x0001;
var MOST32 = 0xffffffff;
var MOST16 = 0xffff;
var VERSION_PLAIN = 20;
var VERSION_ZIP64 = 45;
var UTF8_NAME = 0x0800;  // general purpose flag bit 11: names in UTF-8

// Little-endian fields, written in order into a part of known size.
function Part(size) {
  this.bytes = new Uint8Array(size);
  this.view = new DataView(this.bytes.buffer);
  this.at = 0;
}
Part.prototype.u16 = function (value) { this.view.setUint16(this.at, value, true); this.at += 2; return this; };
Part.prototype.u32 = function (value) { this.view.setUint32(this.at, value >>> 0, true); this.at += 4; return this; };
Part.prototype.u64 = function (value) {
  this.view.setUint32(this.at, value % 0x100000000, true);
  this.view.setUint32(this.at + 4, Math.floor(value / 0x100000000), true);
  this.at += 8;
  return this;
};
Part.prototype.raw = function (bytes) { this.bytes.set(bytes, this.at); this.at += bytes.length; return this; };

// MS-DOS date and time, as zip entries carry them: two-second steps, from 1980.
function dosTime(when) {
  return (when.getHours() << 11) | (when.getMinutes() << 5) | (when.getSeconds() >> 1);
}
function dosDate(when) {
  return (Math.max(0, when.getFullYear() - 1980) << 9) | ((when.getMonth() + 1) << 5) | when.getDate();
}

// entries: [{ name, blob, crc }] in order. Returns the zip's Blob.
export function zipOf(entries, when) {
  return new Blob(zipParts(entries, when), { type: 'application/zip' });
}

// The zip's parts in order: header bytes, and each entry's blob as it is.
export function zipParts(entries, when) {
  var encoder = new TextEncoder();
  var time = dosTime(when);
  var date = dosDate(when);
  var parts = [];
  var central = [];
  var offset = 0;
  entries.forEach(function (entry) {
    var name = encoder.encode(entry.name);
    var size = entry.blob.size;
    var large = size >= MOST32;
    var farOff = offset >= MOST32;
    var version = large || farOff ? VERSION_ZIP64 : VERSION_PLAIN;
    // The local header: both sizes in its ZIP64 field where they pass 32 bits.
    var local = new Part(30 + name.length + (large ? 20 : 0))
      .u32(LOCAL).u16(version).u16(UTF8_NAME).u16(0).u16(time).u16(date).u32(entry.crc)
      .u32(large ? MOST32 : size).u32(large ? MOST32 : size).u16(name.length).u16(large ? 20 : 0).raw(name);
    if (large) local.u16(ZIP64_EXTRA).u16(16).u64(size).u64(size);
    parts.push(local.bytes, entry.blob);
    // The central record: in its ZIP64 field, the sizes and the offset that
    // pass 32 bits, in that order.
    var extra = (large ? 16 : 0) + (farOff ? 8 : 0);
    var record = new Part(46 + name.length + (extra ? 4 + extra : 0))
      .u32(CENTRAL).u16(VERSION_ZIP64).u16(version).u16(UTF8_NAME).u16(0).u16(time).u16(date).u32(entry.crc)
      .u32(large ? MOST32 : size).u32(large ? MOST32 : size).u16(name.length).u16(extra ? 4 + extra : 0)
      .u16(0).u16(0).u16(0).u32(0).u32(farOff ? MOST32 : offset).raw(name);
    if (extra) {
      record.u16(ZIP64_EXTRA).u16(extra);
      if (large) record.u64(size).u64(size);
      if (farOff) record.u64(offset);
    }
    central.push(record.bytes);
    offset += local.bytes.length + size;
  });
  var centralSize = central.reduce(function (sum, record) { return sum + record.length; }, 0);
  var count = entries.length;
  var zip64 = count >= MOST16 || centralSize >= MOST32 || offset >= MOST32;
  var ends = [];
  if (zip64) {
    ends.push(new Part(56).u32(END64).u64(44).u16(VERSION_ZIP64).u16(VERSION_ZIP64).u32(0).u32(0)
      .u64(count).u64(count).u64(centralSize).u64(offset).bytes);
    ends.push(new Part(20).u32(LOCATOR64).u32(0).u64(offset + centralSize).u32(1).bytes);
  }
  ends.push(new Part(22).u32(END).u16(0).u16(0).u16(zip64 ? MOST16 : count).u16(zip64 ? MOST16 : count)
    .u32(zip64 ? MOST32 : centralSize).u32(zip64 ? MOST32 : offset).u16(0).bytes);
  return parts.concat(central, ends);
}
