// The letters A to Z compared without regard to case, and no other letter:
// map names, locale names and Windows device names are all compared so.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace kovastep {

template <class Char>
constexpr Char lowerAscii(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <class Char>
constexpr bool equalIgnoringAsciiCase(std::basic_string_view<Char> a,
                                      std::type_identity_t<std::basic_string_view<Char>> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

// Whether `text` ends in `end`, the letters A to Z in either case.
template <class Char>
constexpr bool endsWithIgnoringAsciiCase(std::basic_string_view<Char> text,
                                         std::type_identity_t<std::basic_string_view<Char>> end) {
    return text.size() >= end.size() && equalIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

}  // namespace kovastep
