// What a locale's name says of its character set, whether or not that
// locale is installed.
#pragma once

namespace kovastep {

// The character set a locale's name gives after its dot: "ru_RU.UTF-8" and
// "en_US.utf8" name UTF-8 whether or not that locale is installed.
enum class NamedCharset {
    Utf8,
    Other,
};

// The character set named by the locale the variables choose for characters:
// the first of LC_ALL, LC_CTYPE and LANG that is set and not empty, as POSIX
// orders them. A null pointer is a variable that is not set.
NamedCharset charsetNamedBy(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace kovastep
