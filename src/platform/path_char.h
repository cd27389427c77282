// File names as the platform hands them to a program: bytes on POSIX, UTF-16
// on Windows, where the narrow names lose every character outside the ANSI
// code page before the program sees them.
#pragma once

namespace kovastep {

#ifdef _WIN32
using PathChar = wchar_t;
#else
using PathChar = char;
#endif

}  // namespace kovastep
