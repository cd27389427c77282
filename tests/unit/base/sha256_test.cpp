// SHA-256 against the digests FIPS 180-4's examples give, whole and fed in
// pieces of every size.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kovastep {
namespace {

std::string hex(const Sha256Digest& digest) {
    std::string out;
    char two[3];
    for (const Byte b : digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

std::vector<Byte> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

struct DigestCase {
    std::vector<Byte> message;
    const char* digest;
};

TEST(Sha256Test, TheStandardsExamples) {
    const std::vector<DigestCase> cases = {
        {bytesOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {bytesOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {bytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::vector<Byte>(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const DigestCase& c : cases) {
        Sha256 whole;
        whole.add(c.message);
        EXPECT_EQ(hex(whole.finish()), c.digest) << c.message.size() << " bytes";
    }
}

TEST(Sha256Test, PiecesOfAnySizeGiveTheSameDigest) {
    std::vector<Byte> message(300);
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<Byte>(i * 7 + 3);
    Sha256 whole;
    whole.add(message);
    const Sha256Digest expected = whole.finish();
    Sha256 pieces;
    for (std::size_t piece = 1; piece <= 130; ++piece) {
        pieces.reset();
        for (std::size_t at = 0; at < message.size(); at += piece) {
            pieces.add(std::span(message).subspan(at, std::min(piece, message.size() - at)));
        }
        EXPECT_EQ(pieces.finish(), expected) << piece;
    }
}

}  // namespace
}  // namespace kovastep
