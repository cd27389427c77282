// What a locale's name says of its character set, whether or not that
// locale is installed.
#pragma once

#include <string_view>

namespace kovastep {

// The character sets a terminal's frame is drawn for: UTF-8, the KOI8
// family (KOI8-R and KOI8-U, whose 0x80-0x87 are the same box-drawing
// characters), and any other, or none, taken for ASCII alone.
enum class NamedCharset {
    Utf8,
    Koi8,
    Other,
};

// A character set by its name, as nl_langinfo(CODESET) or a locale's name
// gives it, compared as the C library compares them: by its letters and
// digits alone, in either case ("UTF-8", "utf8", "KOI8-R", "koi8r").
NamedCharset charsetOfCodeset(std::string_view codeset);

// The character set named by the locale the variables choose for characters:
// the first of LC_ALL, LC_CTYPE and LANG that is set and not empty, as POSIX
// orders them, read from its name, language[_territory][.charset][@modifier],
// whether or not that locale is installed. A null pointer is a variable that
// is not set.
NamedCharset charsetNamedBy(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace kovastep
