// The separators of a path and where its last part begins, for the names
// Windows and POSIX hand the program, narrow or wide.
#pragma once

#include <cstddef>
#include <string>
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

// A path and a name inside it, with one separator between.
inline std::wstring pathInFolder(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && !isPathSeparator(path.back())) path += L'\\';
    return path.append(name);
}

// The folder part of a path, without its last separator ("C:\maps" of
// "C:\maps\castle.alm"; "C:\" of "C:\castle.alm").
inline std::wstring_view folderOf(std::wstring_view path) {
    std::size_t end = nameStart<wchar_t>(path);
    // A root keeps its separator; any other folder drops it.
    if (end > 1 && isPathSeparator(path[end - 1]) && !isPathSeparator(path[end - 2]) && path[end - 2] != L':') --end;
    return path.substr(0, end);
}

// The name after the last separator.
inline std::wstring_view nameOf(std::wstring_view path) { return path.substr(nameStart<wchar_t>(path)); }

}  // namespace kovastep
