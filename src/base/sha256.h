// SHA-256 (FIPS 180-4), fed in pieces of any size: what the page takes of a
// map as it is chosen and again as it is converted. A sum that a small
// program can match by changing a few bytes would let a changed map pass
// for the one chosen; this one no one can.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/byte.h"

namespace kovastep {

inline constexpr std::size_t kSha256Bytes = 32;
using Sha256Digest = std::array<Byte, kSha256Bytes>;

class Sha256 {
public:
    Sha256() { reset(); }
    void reset();
    void add(std::span<const Byte> bytes);
    // The digest of everything added since the last reset; the state is
    // spent, and is reset before it is used again.
    Sha256Digest finish();

private:
    static constexpr std::size_t kBlockBytes = 64;
    void compress(const Byte* block);

    std::array<std::uint32_t, 8> state_{};
    std::array<Byte, kBlockBytes> pending_{};
    std::size_t pendingCount_ = 0;
    std::uint64_t length_ = 0;  // bytes added
};

}  // namespace kovastep
