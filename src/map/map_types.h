// Shared types of the map conversion: what a map header says, which way the
// levels go, and the byte source, sink and echo interfaces the conversion runs
// on. Nothing here knows about paths or the console.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/byte.h"

namespace kovastep {

// The two map layouts, named after the layout byte at offset 12 that selects them.
enum class MapLayout : Byte {
    Layout10 = 0x0A,
    Layout13 = 0x0D,
};

// Direction asked for on the command line.
enum class LevelMode {
    Raise,
    Lower,
};

// File offsets 36 to 39, in file order. Every section header repeats them.
using MapStamp = std::array<Byte, 4>;

struct MapHeader {
    MapLayout layout;
    MapStamp stamp;

    friend bool operator==(const MapHeader&, const MapHeader&) = default;
};

// Offset of the first byte equal to value, or bytes.size() when there is none.
inline std::size_t offsetOfFirst(std::span<const Byte> bytes, Byte value) {
    if (bytes.empty()) return 0;
    const void* found = std::memchr(bytes.data(), value, bytes.size());
    return found ? static_cast<std::size_t>(static_cast<const Byte*>(found) - bytes.data()) : bytes.size();
}

// Why a read delivered fewer bytes than asked for.
enum class ReadStatus {
    Delivered,  // every byte asked for was delivered
    End,        // the source ended first
    Failed,     // the source could not be read
};

struct ReadResult {
    std::size_t count;
    ReadStatus status;
};

enum class RewindOutcome {
    Rewound,
    Failed,
};

enum class WriteOutcome {
    Written,
    Failed,
};

// A source of map bytes. A read fills the whole buffer unless the source ends
// or fails first; the status then says which.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual ReadResult read(std::span<Byte> buffer) = 0;
    virtual RewindOutcome rewind() = 0;
};

// A destination for map bytes. A sink may buffer: a failure of the underlying
// file can then show only on a later write or on finish().
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual WriteOutcome write(std::span<const Byte> bytes) = 0;
    // Hands every buffered byte to the underlying file and releases it.
    virtual WriteOutcome finish() = 0;
};

// Receives the level echo and the missing-closing-mark "+" as console text.
class EchoSink {
public:
    virtual ~EchoSink() = default;
    virtual void echo(std::string_view text) = 0;
};

}  // namespace kovastep
