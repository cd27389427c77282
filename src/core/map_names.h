// The names of new maps, one rule for the drop mode and the web page: the
// stem, "1", then the map's own extension ("castle.alm" gives
// "castle1.alm"); a name without an extension gets "1.alm", one that is only
// an extension (".alm") "map1.alm". A twin of a taken name gets " (2)",
// " (3)", ... before its extension. Only the ASCII characters ".", "\", "/"
// and ":" are looked at, so the rule holds for UTF-16 names and UTF-8 bytes
// alike.
#pragma once

#include <string>
#include <string_view>

#include "base/path_names.h"

namespace kovastep {

template <class Char>
std::basic_string<Char> convertedMapName(std::basic_string_view<Char> mapPath) {
    constexpr Char kOne[] = {Char('1'), Char(0)};
    constexpr Char kStem[] = {Char('m'), Char('a'), Char('p'), Char(0)};
    constexpr Char kMapExtension[] = {Char('.'), Char('a'), Char('l'), Char('m'), Char(0)};
    const std::size_t start = nameStart(mapPath);
    const std::basic_string_view<Char> name = mapPath.substr(start);
    const std::size_t dot = name.rfind(Char('.'));
    // A name that ends in a dot has no extension either.
    if (dot == std::basic_string_view<Char>::npos || dot + 1 == name.size()) {
        std::basic_string<Char> converted(
            mapPath.substr(0, start + (dot == std::basic_string_view<Char>::npos ? name.size() : dot)));
        return converted.append(kOne).append(kMapExtension);
    }
    std::basic_string<Char> converted(mapPath.substr(0, start + dot));
    if (dot == 0) converted.append(kStem);
    return converted.append(kOne).append(name.substr(dot));
}

// The number goes before the extension; a name that is only an extension
// (".alm") or has none gets it at its end.
template <class Char>
std::basic_string<Char> twinMapName(std::basic_string_view<Char> path, unsigned number) {
    const std::size_t start = nameStart(path);
    const std::size_t dot = path.substr(start).rfind(Char('.'));
    const bool extension = dot != std::basic_string_view<Char>::npos && dot > 0;
    const std::size_t stemEnd = extension ? start + dot : path.size();
    // Digits by hand: the Windows C runtime's wide formatting would bring
    // imports of its own.
    std::basic_string<Char> digits;
    for (; number > 0 || digits.empty(); number /= 10) digits.insert(digits.begin(), Char('0' + number % 10));
    std::basic_string<Char> twin(path.substr(0, stemEnd));
    twin.append(1, Char(' ')).append(1, Char('(')).append(digits).append(1, Char(')'));
    return twin.append(path.substr(stemEnd));
}

}  // namespace kovastep
