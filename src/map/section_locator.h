// Follows the section headers of a map as its bytes go by and counts the
// wanted section number up from 6. The units window is open while the wanted
// number is 7: from the byte after the section-6 header up to the last byte of
// the section-7 header. It opens once: after the section-7 header nothing is
// looked for, so that no later run of header-like bytes can open it again.
#pragma once

#include <array>
#include <cstdint>

#include "map/map_types.h"

namespace kovastep {

inline constexpr Byte kUnitsSection = 6;
inline constexpr Byte kSectionAfterUnits = 7;

// A section header is 20 bytes in both layouts: a first word, the header
// size 0x14, the data size, the section number and the map stamp, each four
// little-endian bytes.
inline constexpr std::size_t kSectionHeaderSize = 20;

class SectionLocator {
public:
    explicit SectionLocator(const MapHeader& header);

    // Takes the next byte of the map, as read.
    void feed(Byte value);

    bool unitsWindowOpen() const { return wanted_ == kSectionAfterUnits; }
    // The window opened: the map has a units section.
    bool unitsSectionFound() const { return wanted_ > kUnitsSection; }
    bool unitsWindowClosed() const { return wanted_ > kSectionAfterUnits; }

    // Takes the leading bytes of `bytes` that can neither complete a header
    // nor change the wanted number, as feeding them one by one would, and
    // returns how many it took. 0 while a header may be under way.
    std::size_t passOver(std::span<const Byte> bytes);

private:
    void setWanted(Byte wanted);
    // The first offset that holds the header's first fixed byte with the
    // wanted number at its place after it; bytes.size() when there is none.
    std::size_t firstCandidate(std::span<const Byte> bytes) const;

    Byte wanted_ = kUnitsSection;

    // Bit i of partial_ is set when the last i + 1 bytes match the first
    // i + 1 bytes of a header, so every byte may begin a header. acceptedAt_[b]
    // has bit i set when byte b fits header offset i.
    std::uint32_t partial_ = 0;
    bool incrementPending_ = false;
    std::array<std::uint32_t, 256> acceptedAt_{};

    // The header's leading bytes of any value, and the fixed byte after them
    // that every header holds: the pass looks for it with the wanted number.
    std::size_t anyValuePrefix_ = 0;
    Byte firstFixedByte_ = 0;
};

}  // namespace kovastep
