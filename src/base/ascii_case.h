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

}  // namespace kovastep
