#include "map/header_check.h"

#include <algorithm>

namespace kovastep {

namespace {

std::optional<MapLayout> layoutFromByte(Byte value) {
    switch (value) {
        case static_cast<Byte>(MapLayout::Layout10): return MapLayout::Layout10;
        case static_cast<Byte>(MapLayout::Layout13): return MapLayout::Layout13;
        default: return std::nullopt;
    }
}

}  // namespace

HeaderCheckResult checkMapHeader(ByteSource& source) {
    std::array<Byte, kSignatureSize> signature{};
    const ReadResult read = source.read(signature);
    // A read that fails is no answer: only bytes that differ from the
    // signature, or a file that ends within it, say the source is no map.
    const bool differs =
        !std::equal(signature.begin(), signature.begin() + static_cast<std::ptrdiff_t>(read.count), kMapSignature.begin());
    if (read.status == ReadStatus::Failed && !differs) {
        return {HeaderOutcome::Unreadable, std::nullopt};
    }
    if (read.status != ReadStatus::Delivered || differs) {
        return {HeaderOutcome::NotAMap, std::nullopt};
    }

    // Offsets 9 to 35 one at a time, so that the layout byte is judged as
    // soon as it arrives and nothing after a bad one is read.
    std::optional<MapLayout> layout;
    for (std::size_t offset = kSignatureSize; offset < kStampOffset; ++offset) {
        Byte value = 0;
        if (source.read(std::span(&value, 1)).status != ReadStatus::Delivered) {
            return {HeaderOutcome::Unreadable, std::nullopt};
        }
        if (offset == kLayoutByteOffset) {
            layout = layoutFromByte(value);
            if (!layout) {
                return {HeaderOutcome::NotSupported, std::nullopt};
            }
        }
    }

    MapStamp stamp{};
    if (source.read(stamp).status != ReadStatus::Delivered) {
        return {HeaderOutcome::StampMissing, std::nullopt};
    }
    return {HeaderOutcome::Map, MapHeader{*layout, stamp}};
}

}  // namespace kovastep
