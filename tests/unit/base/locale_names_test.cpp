#include "base/locale_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovastep {
namespace {

TEST(LocaleName, TheFirstVariableSetAndNotEmptyNamesTheCharset) {
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        NamedCharset charset;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, "en_US.UTF-8", NamedCharset::Utf8},
        {nullptr, nullptr, "ru_RU.utf8", NamedCharset::Utf8},
        {nullptr, nullptr, "ru_RU.Utf-8@cyrillic", NamedCharset::Utf8},
        {nullptr, nullptr, "C.UTF8", NamedCharset::Utf8},
        {nullptr, nullptr, "ru_RU.KOI8-R", NamedCharset::Koi8},
        {nullptr, nullptr, "uk_UA.koi8u", NamedCharset::Koi8},
        {nullptr, nullptr, "ru_RU.KOI8-RU", NamedCharset::Other},
        {nullptr, nullptr, "ru_RU.CP1251", NamedCharset::Other},
        {nullptr, nullptr, "ru_RU.ISO-8859-5", NamedCharset::Other},
        {nullptr, nullptr, "ru_RU", NamedCharset::Other},
        {nullptr, nullptr, "en_US.UTF-16", NamedCharset::Other},
        {nullptr, nullptr, "sr_RS@utf8", NamedCharset::Other},  // a modifier, not a charset
        {nullptr, nullptr, "en_US.", NamedCharset::Other},
        {nullptr, nullptr, nullptr, NamedCharset::Other},
        {"", "", "", NamedCharset::Other},
        // LC_ALL over LC_CTYPE over LANG, an empty one as if unset.
        {"C", "en_US.UTF-8", "en_US.UTF-8", NamedCharset::Other},
        {"en_US.UTF-8", "C", "C", NamedCharset::Utf8},
        {"", "en_US.UTF-8", "C", NamedCharset::Utf8},
        {nullptr, "ru_RU.CP1251", "ru_RU.UTF-8", NamedCharset::Other},
        {"", "", "ru_RU.UTF-8", NamedCharset::Utf8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(charsetNamedBy(c.lcAll, c.lcCtype, c.lang), c.charset)
            << (c.lcAll ? c.lcAll : "(unset)") << " / " << (c.lcCtype ? c.lcCtype : "(unset)") << " / "
            << (c.lang ? c.lang : "(unset)");
    }
}

// nl_langinfo(CODESET)'s names for the locales glibc makes, and a few
// spellings of the same names.
TEST(LocaleName, CodesetNames) {
    struct Case {
        const char* codeset;
        NamedCharset charset;
    };
    const std::vector<Case> cases = {
        {"UTF-8", NamedCharset::Utf8},      {"utf8", NamedCharset::Utf8},        {"UTF_8", NamedCharset::Utf8},
        {"KOI8-R", NamedCharset::Koi8},     {"KOI8-U", NamedCharset::Koi8},      {"koi8r", NamedCharset::Koi8},
        {"KOI8-T", NamedCharset::Other},    {"KOI8", NamedCharset::Other},       {"CP1251", NamedCharset::Other},
        {"ISO-8859-5", NamedCharset::Other}, {"ANSI_X3.4-1968", NamedCharset::Other}, {"", NamedCharset::Other},
        {"UTF-16", NamedCharset::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(charsetOfCodeset(c.codeset), c.charset) << c.codeset;
}

}  // namespace
}  // namespace kovastep
