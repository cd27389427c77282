// Whether a map of a drop is one this program made earlier from another map
// of the same drop: a folder dropped again holds its own results beside
// their sources, and converting them would raise or lower them twice.
#pragma once

#include <string>
#include <string_view>

#include "map/map_types.h"

namespace kovastep {

// Whether the candidate holds, byte for byte, what this program makes of the
// source when it raises or lowers its monsters (or copies it unchanged, when
// it has no units section). Both are read from their current position to
// their end; a source that is not a map has no conversion.
bool isConversionOf(ByteSource& candidate, ByteSource& source);

// The name a new map of this program had before " (2)", " (3)", ... was put
// before its extension, by the rule of map_names.h ("castle1 (2).alm" gives
// "castle1.alm"); any other name as it is.
std::wstring untwinnedName(std::wstring_view path);

}  // namespace kovastep
