// The Windows program's run around the driver: a console window that Windows
// opened for the program alone (a double-click in Explorer, maps dropped on
// the program, "Send to") closes the moment the program ends, so there it
// asks for Enter first; and maps dropped there are converted after one
// question instead of getting the usage. Every Win32 call goes through the
// one DropSystem, so that tests can be Windows.
#pragma once

#include <memory>
#include <string>

#include "cli/console.h"
#include "drop/drop_system.h"

namespace kovastep {

// The whole run; returns the exit status.
int runWindowsProgram(int argc, const wchar_t* const argv[], DropSystem& system, Console& console);

#ifdef _WIN32
// The same on the real Windows calls, standard output and map files.
int runWindowsProgram(int argc, const wchar_t* const argv[]);
#endif

}  // namespace kovastep
