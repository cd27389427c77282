// Follows the section headers of a map as its bytes go by and counts the
// wanted section number up from 6. The units window is open while the wanted
// number is 7: from the byte after the section-6 header up to the last byte of
// the section-7 header.
#pragma once

#include <cstdint>

#include "map/map_types.h"

namespace kovastep {

inline constexpr Byte kUnitsSection = 6;
inline constexpr Byte kSectionAfterUnits = 7;

class SectionLocator {
public:
    explicit SectionLocator(const MapHeader& header);

    // Takes the next byte of the map, as read.
    void feed(Byte value);

    bool unitsWindowOpen() const { return wanted_ == kSectionAfterUnits; }
    bool unitsSectionFound() const { return wanted_ > kUnitsSection; }
    Byte wantedSection() const { return wanted_; }

    // How many leading bytes of `bytes` would leave the locator exactly as it
    // is; feeding them one by one may be skipped. 0 when it is inside a header.
    std::size_t quietPrefix(std::span<const Byte> bytes) const;

private:
    void feedLayout10(Byte value);
    void feedLayout13(Byte value);
    void setWanted(Byte wanted);
    void completeHeader();

    MapLayout layout_;
    MapStamp stamp_;
    Byte wanted_ = kUnitsSection;

    // Layout 10: position within the header being matched (0 to 8).
    int layout10State_ = 0;

    // Layout 13: bit i of layout13Partial_ is set when the last i + 1 bytes
    // match the first i + 1 bytes of a section header, so every byte may begin
    // a header. acceptedAt_[b] has bit i set when byte b fits header offset i.
    std::uint32_t layout13Partial_ = 0;
    bool incrementPending_ = false;
    std::array<std::uint32_t, 256> acceptedAt_{};
};

}  // namespace kovastep
