// One run of the tool: banner, argument checks, header check, the conversion
// pass, and the verdict or failure message with the exit status.
#pragma once

#include "console.h"
#include "exit_status.h"
#include "platform/path_char.h"

namespace kovastep {

// The arguments as the platform passes them: argument 0 is the program.
int runDriver(int argc, const PathChar* const argv[], Console& console);

// The run on standard output.
int runDriver(int argc, const PathChar* const argv[]);

}  // namespace kovastep
