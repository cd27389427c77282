#include "base/locale_names.h"

#include <string>

#include "base/ascii_case.h"

namespace kovastep {

namespace {

// "KOI8-R" as "koi8r": what glibc compares when it looks a charset up.
std::string normalizedCodeset(std::string_view codeset) {
    std::string out;
    for (char c : codeset) {
        const char lower = lowerAscii(c);
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) out += lower;
    }
    return out;
}

NamedCharset charsetOfName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return NamedCharset::Other;
    const std::string_view rest = name.substr(dot + 1);
    return charsetOfCodeset(rest.substr(0, rest.find('@')));
}

}  // namespace

NamedCharset charsetOfCodeset(std::string_view codeset) {
    const std::string name = normalizedCodeset(codeset);
    if (name == "utf8") return NamedCharset::Utf8;
    if (name == "koi8r" || name == "koi8u") return NamedCharset::Koi8;
    return NamedCharset::Other;
}

NamedCharset charsetNamedBy(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* value : {lcAll, lcCtype, lang}) {
        if (value && *value) return charsetOfName(value);
    }
    return NamedCharset::Other;  // the "C" locale
}

}  // namespace kovastep
