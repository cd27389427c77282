// Standard output as the platform has it at start of the run.
#pragma once

#include <memory>

#include "base/console_output.h"

namespace kovastep::platform {

StandardOutputKind standardOutputKind();

// The C stream for Bytes; for Utf16 (Windows consoles only) the console itself.
std::unique_ptr<ConsoleOutput> openStandardOutput(ConsoleEncoding encoding);

}  // namespace kovastep::platform
