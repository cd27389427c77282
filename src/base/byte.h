// A byte of a map or a file: every value the tool looks at is one unsigned
// 8-bit byte, compared and tested as 0 to 255.
#pragma once

#include <cstdint>

namespace kovastep {

using Byte = std::uint8_t;

}  // namespace kovastep
