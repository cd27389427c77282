#include "map/section_locator.h"

namespace kovastep {

namespace {

enum class HeaderField { Exactly, AnyValue, WantedNumber, StampByte };

struct HeaderByte {
    HeaderField field;
    Byte value;  // the byte for Exactly, the stamp index for StampByte
};

using HeaderTable = std::array<HeaderByte, kSectionHeaderSize>;
static_assert(kSectionHeaderSize <= 32, "the partial matches are the bits of one 32-bit word");

using enum HeaderField;

// The two layouts differ only in the first word: 7 in layout 13, while the
// first game's maps hold 5 or 7 there.
constexpr HeaderTable kLayout10Header = {{
    {AnyValue, 0}, {AnyValue, 0}, {AnyValue, 0}, {AnyValue, 0},
    {Exactly, 0x14}, {Exactly, 0x00}, {Exactly, 0x00}, {Exactly, 0x00},
    {AnyValue, 0}, {AnyValue, 0}, {AnyValue, 0}, {AnyValue, 0},
    {WantedNumber, 0}, {Exactly, 0x00}, {Exactly, 0x00}, {Exactly, 0x00},
    {StampByte, 0}, {StampByte, 1}, {StampByte, 2}, {StampByte, 3},
}};
constexpr HeaderTable kLayout13Header = {{
    {Exactly, 0x07}, {Exactly, 0x00}, {Exactly, 0x00}, {Exactly, 0x00},
    {Exactly, 0x14}, {Exactly, 0x00}, {Exactly, 0x00}, {Exactly, 0x00},
    {AnyValue, 0}, {AnyValue, 0}, {AnyValue, 0}, {AnyValue, 0},
    {WantedNumber, 0}, {Exactly, 0x00}, {Exactly, 0x00}, {Exactly, 0x00},
    {StampByte, 0}, {StampByte, 1}, {StampByte, 2}, {StampByte, 3},
}};

constexpr std::size_t kWantedNumberOffset = 12;
static_assert(kLayout10Header[kWantedNumberOffset].field == WantedNumber);
static_assert(kLayout13Header[kWantedNumberOffset].field == WantedNumber);
constexpr std::uint32_t kHeaderComplete = 1u << (kSectionHeaderSize - 1);

constexpr std::size_t anyValuePrefix(const HeaderTable& table) {
    std::size_t offset = 0;
    while (table[offset].field == AnyValue) ++offset;
    return offset;
}

// Skipping to the first fixed byte needs one, and room in a 32-bit shift.
static_assert(kLayout10Header[anyValuePrefix(kLayout10Header)].field == Exactly);
static_assert(kLayout13Header[anyValuePrefix(kLayout13Header)].field == Exactly);
static_assert(anyValuePrefix(kLayout10Header) == 4 && anyValuePrefix(kLayout13Header) == 0);

}  // namespace

SectionLocator::SectionLocator(const MapHeader& header) {
    const HeaderTable& table = header.layout == MapLayout::Layout10 ? kLayout10Header : kLayout13Header;
    for (std::size_t offset = 0; offset < table.size(); ++offset) {
        const std::uint32_t bit = 1u << offset;
        const HeaderByte& headerByte = table[offset];
        switch (headerByte.field) {
            case Exactly: acceptedAt_[headerByte.value] |= bit; break;
            case StampByte: acceptedAt_[header.stamp[headerByte.value]] |= bit; break;
            case AnyValue:
                for (auto& accepted : acceptedAt_) accepted |= bit;
                break;
            case WantedNumber: break;  // set by setWanted
        }
    }
    anyValuePrefix_ = anyValuePrefix(table);
    firstFixedByte_ = table[anyValuePrefix_].value;
    setWanted(kUnitsSection);
}

void SectionLocator::setWanted(Byte wanted) {
    constexpr std::uint32_t bit = 1u << kWantedNumberOffset;
    acceptedAt_[wanted_] &= ~bit;
    wanted_ = wanted;
    acceptedAt_[wanted_] |= bit;
}

void SectionLocator::feed(Byte value) {
    // The number goes up on the byte after a header; that byte may itself
    // begin the next header.
    if (incrementPending_) {
        incrementPending_ = false;
        setWanted(static_cast<Byte>(wanted_ + 1));
    }
    partial_ = ((partial_ << 1) | 1u) & acceptedAt_[value];
    if (partial_ & kHeaderComplete) {
        // Bytes of a completed header never begin another one.
        partial_ = 0;
        incrementPending_ = true;
    }
}

std::size_t SectionLocator::passOver(std::span<const Byte> bytes) {
    // A match that has got past the first fixed byte must see every byte.
    if (incrementPending_ || (partial_ >> anyValuePrefix_) != 0) return 0;
    const std::size_t count = offsetOfFirst(bytes, firstFixedByte_);
    // No byte taken is the first fixed byte, so the only matches left are
    // those begun within the last few bytes, still in the leading bytes of any
    // value: what feeding them one by one would leave.
    const std::size_t fresh = count < anyValuePrefix_ ? count : anyValuePrefix_;
    const std::uint32_t prefixBits = (1u << anyValuePrefix_) - 1;
    partial_ = ((partial_ << fresh) | ((1u << fresh) - 1)) & prefixBits;
    return count;
}

}  // namespace kovastep
