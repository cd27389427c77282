// The separators of a path and where its last part begins, for the names
// Windows and POSIX hand the program, narrow or wide.
#pragma once

#include <cstddef>
#include <string_view>

namespace kovastep {

template <class Char>
constexpr bool isPathSeparator(Char c) {
    return c == Char('\\') || c == Char('/');
}

// Where the last part of a path begins: after its last separator, or after a
// drive's colon ("C:castle.alm").
template <class Char>
constexpr std::size_t nameStart(std::basic_string_view<Char> path) {
    std::size_t start = path.size();
    while (start > 0 && !isPathSeparator(path[start - 1]) && path[start - 1] != Char(':')) --start;
    return start;
}

}  // namespace kovastep
