// Recognises a map by its first 40 bytes: the signature, the layout byte and
// the map stamp that every section header repeats.
#pragma once

#include <optional>

#include "map/map_types.h"

namespace kovastep {

enum class HeaderOutcome {
    Map,           // signature, layout byte and stamp all read
    NotAMap,       // the file ends within the first 9 bytes, or they are not the signature
    Unreadable,    // a read failed before byte 36, or the file ends within bytes 9 to 35
    NotSupported,  // the layout byte is neither 0x0A nor 0x0D
    StampMissing,  // the stamp at offsets 36 to 39 was not delivered whole
};

struct HeaderCheckResult {
    HeaderOutcome outcome;
    std::optional<MapHeader> header;  // set exactly when outcome is Map
};

inline constexpr std::size_t kSignatureSize = 9;
inline constexpr std::array<Byte, kSignatureSize> kMapSignature = {
    0x4D, 0x37, 0x52, 0x00,  // "M7R" and a zero
    0x14, 0x00, 0x00, 0x00,  // header size 20, little-endian
    0x48,
};
inline constexpr std::size_t kLayoutByteOffset = 12;
inline constexpr std::size_t kStampOffset = 36;
inline constexpr std::size_t kMapHeaderSize = kStampOffset + std::tuple_size_v<MapStamp>;
static_assert(kMapHeaderSize == 40);

// Reads the first 40 bytes of the source, and no more; leaves it wherever
// reading stopped.
HeaderCheckResult checkMapHeader(ByteSource& source);

}  // namespace kovastep
