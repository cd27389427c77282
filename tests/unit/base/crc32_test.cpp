// CRC-32 against the check value of its catalogue and values zlib gives,
// whole and in pieces.
#include "base/crc32.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace kovastep {
namespace {

std::vector<Byte> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Crc32Test, KnownValuesWholeAndInPieces) {
    const struct {
        std::vector<Byte> bytes;
        std::uint32_t crc;
    } cases[] = {
        {bytesOf(""), 0x00000000},
        {bytesOf("123456789"), 0xCBF43926},
        {bytesOf("The quick brown fox jumps over the lazy dog"), 0x414FA339},
        {std::vector<Byte>(1000, 0), 0x060B1780},
    };
    for (const auto& c : cases) {
        Crc32 whole;
        whole.add(c.bytes);
        EXPECT_EQ(whole.value(), c.crc);
        Crc32 pieces;
        for (std::size_t at = 0; at < c.bytes.size(); at += 7) {
            pieces.add(std::span(c.bytes).subspan(at, std::min<std::size_t>(7, c.bytes.size() - at)));
        }
        EXPECT_EQ(pieces.value(), c.crc);
    }
}

}  // namespace
}  // namespace kovastep
