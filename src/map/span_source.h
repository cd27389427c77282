// Bytes already in memory as a byte source: the page's module reads the
// header from the slice at hand, the benchmark a whole map, the tests maps
// they build.
#pragma once

#include <algorithm>
#include <span>

#include "map/map_types.h"

namespace kovastep {

class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const Byte> bytes) : bytes_(bytes) {}

    ReadResult read(std::span<Byte> buffer) override {
        const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
        position_ += count;
        return {count, count == buffer.size() ? ReadStatus::Delivered : ReadStatus::End};
    }
    RewindOutcome rewind() override {
        position_ = 0;
        return RewindOutcome::Rewound;
    }

private:
    std::span<const Byte> bytes_;
    std::size_t position_ = 0;
};

}  // namespace kovastep
