// One run of the tool: banner, argument checks, header check, the conversion
// pass, and the verdict or failure message with the exit status.
#pragma once

#include "console.h"

namespace kovastep {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

int runDriver(int argc, const char* const argv[], Console& console);

// The run on standard output.
int runDriver(int argc, const char* const argv[]);

}  // namespace kovastep
