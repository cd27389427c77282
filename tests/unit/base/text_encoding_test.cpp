#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace kovastep {
namespace {

TEST(Utf8OfTest, NamesOfAnyCharacter) {
    EXPECT_EQ(utf8Of(L"C:\\\u0417\u0430\u043C\u043E\u043A.alm"), "C:\\\u0417\u0430\u043C\u043E\u043A.alm");
    EXPECT_EQ(utf8Of(std::wstring(L"\u30DE\u30C3\u30D7")), "\u30DE\u30C3\u30D7");
    if constexpr (sizeof(wchar_t) == 2) {
        const wchar_t pair[] = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDDFA), 0};
        EXPECT_EQ(utf8Of(pair), "\U0001F5FA");
        const wchar_t half[] = {L'a', static_cast<wchar_t>(0xD83D), L'b', 0};
        EXPECT_EQ(utf8Of(half), "a\uFFFDb");
    }
}

}  // namespace
}  // namespace kovastep
