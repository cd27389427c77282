#include "base/crc32.h"

#include <array>

namespace kovastep {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320;

constexpr std::array<std::uint32_t, 256> tableOf() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i;
        for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ kPolynomial : r >> 1;
        table[i] = r;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = tableOf();

}  // namespace

void Crc32::add(std::span<const Byte> bytes) {
    std::uint32_t r = remainder_;
    for (const Byte b : bytes) r = kTable[(r ^ b) & 0xFF] ^ (r >> 8);
    remainder_ = r;
}

}  // namespace kovastep
