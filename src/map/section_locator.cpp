#include "map/section_locator.h"

namespace kovastep {

namespace {

// A layout 13 section header: mark 7, header size 20, the section's data size,
// its number and the map stamp, each as four little-endian bytes.
enum class HeaderField { Exactly, AnyValue, WantedNumber, StampByte };

struct HeaderByte {
    HeaderField field;
    Byte value;  // the byte for Exactly, the stamp index for StampByte
};

using enum HeaderField;
constexpr std::array<HeaderByte, 20> kLayout13Header = {{
    {Exactly, 0x07}, {Exactly, 0x00}, {Exactly, 0x00}, {Exactly, 0x00},
    {Exactly, 0x14}, {Exactly, 0x00}, {Exactly, 0x00}, {Exactly, 0x00},
    {AnyValue, 0}, {AnyValue, 0}, {AnyValue, 0}, {AnyValue, 0},
    {WantedNumber, 0}, {Exactly, 0x00}, {Exactly, 0x00}, {Exactly, 0x00},
    {StampByte, 0}, {StampByte, 1}, {StampByte, 2}, {StampByte, 3},
}};
constexpr std::size_t kWantedNumberOffset = 12;
static_assert(kLayout13Header[kWantedNumberOffset].field == WantedNumber);
constexpr Byte kLayout13HeaderStart = 0x07;
constexpr std::uint32_t kHeaderComplete = 1u << (kLayout13Header.size() - 1);

// Layout 10 header states: 0 waits for the wanted number, 1 to 3 take its
// three zero bytes, 4 to 7 the stamp, 8 is the byte after the header.
constexpr int kLayout10StampFirst = 4;
constexpr int kLayout10Complete = 8;

}  // namespace

SectionLocator::SectionLocator(const MapHeader& header) : layout_(header.layout), stamp_(header.stamp) {
    for (std::size_t offset = 0; offset < kLayout13Header.size(); ++offset) {
        const std::uint32_t bit = 1u << offset;
        const HeaderByte& headerByte = kLayout13Header[offset];
        switch (headerByte.field) {
            case Exactly: acceptedAt_[headerByte.value] |= bit; break;
            case StampByte: acceptedAt_[stamp_[headerByte.value]] |= bit; break;
            case AnyValue:
                for (auto& accepted : acceptedAt_) accepted |= bit;
                break;
            case WantedNumber: break;  // set by setWanted
        }
    }
    setWanted(kUnitsSection);
}

void SectionLocator::setWanted(Byte wanted) {
    constexpr std::uint32_t bit = 1u << kWantedNumberOffset;
    acceptedAt_[wanted_] &= ~bit;
    wanted_ = wanted;
    acceptedAt_[wanted_] |= bit;
}

void SectionLocator::completeHeader() {
    setWanted(static_cast<Byte>(wanted_ + 1));
}

void SectionLocator::feed(Byte value) {
    if (layout_ == MapLayout::Layout10) {
        feedLayout10(value);
    } else {
        feedLayout13(value);
    }
}

void SectionLocator::feedLayout10(Byte value) {
    // A byte that breaks a match is not looked at again, and the byte after a
    // header only counts it.
    int& state = layout10State_;
    switch (state) {
        case 0: state = value == wanted_ ? 1 : 0; break;
        case 1:
        case 2:
        case 3: state = value == 0x00 ? state + 1 : 0; break;
        case 4:
        case 5:
        case 6:
        case 7: state = value == stamp_[state - kLayout10StampFirst] ? state + 1 : 0; break;
        case kLayout10Complete:
            state = 0;
            completeHeader();
            break;
    }
}

void SectionLocator::feedLayout13(Byte value) {
    // The number goes up on the byte after a header; that byte may itself
    // begin the next header.
    if (incrementPending_) {
        incrementPending_ = false;
        completeHeader();
    }
    layout13Partial_ = ((layout13Partial_ << 1) | 1u) & acceptedAt_[value];
    if (layout13Partial_ & kHeaderComplete) {
        // Bytes of a completed header never begin another one.
        layout13Partial_ = 0;
        incrementPending_ = true;
    }
}

std::size_t SectionLocator::quietPrefix(std::span<const Byte> bytes) const {
    Byte start = 0;
    if (layout_ == MapLayout::Layout10) {
        if (layout10State_ != 0) return 0;
        start = wanted_;
    } else {
        if (layout13Partial_ != 0 || incrementPending_) return 0;
        start = kLayout13HeaderStart;
    }
    return offsetOfFirst(bytes, start);
}

}  // namespace kovastep
