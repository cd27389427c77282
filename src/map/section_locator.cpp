#include "map/section_locator.h"

#include <algorithm>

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

// The pass looks for a header's first fixed byte with the wanted number
// after it, so both layouts need one before the number.
static_assert(kLayout10Header[anyValuePrefix(kLayout10Header)].field == Exactly);
static_assert(kLayout13Header[anyValuePrefix(kLayout13Header)].field == Exactly);
static_assert(anyValuePrefix(kLayout10Header) < kWantedNumberOffset);
static_assert(anyValuePrefix(kLayout13Header) < kWantedNumberOffset);

// How far past a place that holds one of the two bytes the places are tried
// one by one before memchr takes over again.
constexpr std::size_t kCloseStretch = 1024;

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
    if (unitsWindowClosed()) return;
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

std::size_t SectionLocator::firstCandidate(std::span<const Byte> bytes) const {
    // Every header holds its first fixed byte and, a fixed distance on, the
    // wanted number; terrain may hold either often, both at that distance
    // seldom. memchr skips to the next place that holds the one, then the
    // other, in turn: a byte the data is full of costs at most every other
    // skip. Where they come close together, a stretch after the place is
    // tried place by place.
    const std::size_t distance = kWantedNumberOffset - anyValuePrefix_;
    if (bytes.size() <= distance) return bytes.size();
    const std::size_t end = bytes.size() - distance;
    const Byte* data = bytes.data();
    auto isCandidate = [&](std::size_t at) { return data[at] == firstFixedByte_ && data[at + distance] == wanted_; };
    bool byWantedNumber = false;
    std::size_t at = 0;
    while (at < end) {
        at += byWantedNumber ? offsetOfFirst(bytes.subspan(at + distance, end - at), wanted_)
                             : offsetOfFirst(bytes.subspan(at, end - at), firstFixedByte_);
        byWantedNumber = !byWantedNumber;
        const std::size_t stretchEnd = std::min(at + kCloseStretch, end);
        for (; at < stretchEnd; ++at) {
            if (isCandidate(at)) return at;
        }
    }
    return bytes.size();
}

std::size_t SectionLocator::passOver(std::span<const Byte> bytes) {
    if (unitsWindowClosed()) return bytes.size();
    // A match that has got past the first fixed byte must see every byte.
    if (incrementPending_ || (partial_ >> anyValuePrefix_) != 0) return 0;
    // No header can end before the first candidate, so the count cannot
    // change there; the matches under way at that point all began within its
    // last 19 bytes, which are fed to leave what feeding every byte would.
    const std::size_t taken = firstCandidate(bytes);
    std::size_t from = 0;
    if (taken >= kSectionHeaderSize - 1) {
        from = taken - (kSectionHeaderSize - 1);
        partial_ = 0;
    }
    for (std::size_t at = from; at < taken; ++at) feed(bytes[at]);
    return taken;
}

}  // namespace kovastep
