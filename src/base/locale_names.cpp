#include "base/locale_names.h"

#include <string_view>

#include "base/ascii_case.h"

namespace kovastep {

namespace {

// A locale name is language[_territory][.charset][@modifier].
NamedCharset charsetOfName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return NamedCharset::Other;
    const std::string_view rest = name.substr(dot + 1);
    const std::string_view charset = rest.substr(0, rest.find('@'));
    return equalIgnoringAsciiCase(charset, "utf-8") || equalIgnoringAsciiCase(charset, "utf8") ? NamedCharset::Utf8
                                                                                              : NamedCharset::Other;
}

}  // namespace

NamedCharset charsetNamedBy(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* value : {lcAll, lcCtype, lang}) {
        if (value && *value) return charsetOfName(value);
    }
    return NamedCharset::Other;  // the "C" locale
}

}  // namespace kovastep
