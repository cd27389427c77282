// Standard output as the platform has it at start of the run.
#pragma once

#include <memory>

#include "base/console_output.h"
#include "base/held.h"

namespace kovastep::platform {

StandardOutputKind standardOutputKind();

// The C stream for Bytes; for Utf16 (Windows consoles only) the console itself.
// Null where memory is too short for it.
Held<ConsoleOutput> openStandardOutput(ConsoleEncoding encoding);

}  // namespace kovastep::platform
