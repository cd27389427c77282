// CRC-32 as zip files carry it (ISO 3309, the reflected polynomial
// 0xEDB88320), fed in pieces of any size: each new map's, taken as it is
// made, so that a zip of the maps needs no second pass over their bytes.
#pragma once

#include <cstdint>
#include <span>

#include "base/byte.h"

namespace kovastep {

class Crc32 {
public:
    void reset() { remainder_ = kStart; }
    void add(std::span<const Byte> bytes);
    std::uint32_t value() const { return remainder_ ^ kStart; }

private:
    static constexpr std::uint32_t kStart = 0xFFFFFFFF;
    std::uint32_t remainder_ = kStart;
};

}  // namespace kovastep
