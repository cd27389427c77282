// The Windows program's run on the real Windows calls, standard output and
// the map files.
#include "cli/run_driver.h"
#include "drop/drop_system.h"
#include "drop/windows_run.h"

namespace kovastep {

int runWindowsProgram(int argc, const wchar_t* const argv[]) {
    const std::unique_ptr<DropSystem> system = openDropSystem();
    StandardConsole standard;
    return runWindowsProgram(argc, argv, *system, standard.console());
}

}  // namespace kovastep
