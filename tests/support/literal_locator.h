// The section header rule in its plainest form, to check the section locator
// against: after every byte, the last 20 bytes are compared field by field
// with a header of the wanted section number. A header counts only when none
// of its bytes belongs to the header counted before it; the number goes up
// on the byte after a header. The window opens once.
#pragma once

#include <algorithm>
#include <array>

#include "map/map_types.h"

namespace kovastep::testing {

// The rule's numbers written out, not taken from the locator: the units
// section is section 6, it ends at the header of section 7, headers are 20
// bytes long.
class LiteralLocator {
    static constexpr Byte kUnits = 6;
    static constexpr Byte kAfterUnits = 7;
    static constexpr std::size_t kHeaderBytes = 20;

public:
    explicit LiteralLocator(const MapHeader& header) : header_(header) {}


    // Once the header of section 7 has closed the window, nothing is counted.
    void feed(Byte value) {
        if (wanted_ > kAfterUnits) return;
        if (incrementPending_) {
            incrementPending_ = false;
            ++wanted_;
        }
        std::shift_left(last_.begin(), last_.end(), 1);
        last_.back() = value;
        if (bytesSinceHeader_ < last_.size()) ++bytesSinceHeader_;
        if (bytesSinceHeader_ == last_.size() && isHeader()) {
            incrementPending_ = true;
            bytesSinceHeader_ = 0;
        }
    }

    bool unitsWindowOpen() const { return wanted_ == kAfterUnits; }
    bool unitsSectionFound() const { return wanted_ > kUnits; }

private:
    bool fieldIs(std::size_t offset, std::array<Byte, 4> field) const {
        return std::equal(field.begin(), field.end(), last_.begin() + static_cast<std::ptrdiff_t>(offset));
    }

    bool isHeader() const {
        // Layout 13 maps begin every header with 7; the first game's maps
        // hold other values there too, so layout 10 takes any.
        const bool firstWord = header_.layout == MapLayout::Layout10 || fieldIs(0, {0x07, 0, 0, 0});
        // Bytes 8 to 11, the data size, may hold anything in both layouts.
        return firstWord && fieldIs(4, {0x14, 0, 0, 0}) && fieldIs(12, {wanted_, 0, 0, 0}) &&
               fieldIs(16, header_.stamp);
    }

    MapHeader header_;
    std::array<Byte, kHeaderBytes> last_{};
    std::size_t bytesSinceHeader_ = 0;
    Byte wanted_ = kUnits;
    bool incrementPending_ = false;
};

}  // namespace kovastep::testing
