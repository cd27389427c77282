// One map in memory, read and rewritten in place: the conversion pass writes
// each block after reading it, so the converted bytes can take the place of
// the bytes already read, and a map needs its own size in memory only once.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "map/map_types.h"

namespace kovastep::web {

class MapBuffer {
public:
    // The buffer the page copies the map into; false when memory runs out.
    bool reserve(std::size_t size);
    std::span<Byte> bytes() { return {bytes_.get(), size_}; }

    std::unique_ptr<ByteSource> source();
    // The destination; the source of this buffer must have read every byte it is given.
    std::unique_ptr<ByteSink> sink();

    // The destination's bytes once written.
    std::span<const Byte> written() const { return {bytes_.get(), written_}; }

private:
    friend class BufferSource;
    friend class BufferSink;

    std::unique_ptr<Byte[]> bytes_;
    std::size_t size_ = 0;
    std::size_t read_ = 0;
    std::size_t written_ = 0;
};

}  // namespace kovastep::web
