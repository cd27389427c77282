#include "platform/process_start.h"
#ifdef _WIN32
#include "drop/windows_run.h"
#endif
#include "cli/run_driver.h"

#include <new>

#include "base/exit_status.h"

#ifdef _WIN32
// Arguments reach the program as typed: the C runtime expands no wildcards.
extern "C" {
int _dowildcard = 0;
}

// Wide arguments: every file name Windows allows reaches the program whole.
int wmain(int argc, wchar_t* argv[]) {
    kovastep::prepareProcess();
    try {
        return kovastep::runWindowsProgram(argc, argv);
    } catch (const std::bad_alloc&) {
        return kovastep::kExitFailure;
    }
}
#else
namespace {

// SIGINT or SIGTERM, as the process's start takes them.
class StopOnSignal final : public kovastep::StopRequest {
public:
    bool stopRequested() const override { return kovastep::stopSignalled(); }
};

}  // namespace

// A run has its memory before it writes or opens anything (see run_driver);
// where even that is short, it ends with status 1 and nothing written.
int main(int argc, char* argv[]) {
    kovastep::prepareProcess();
    const StopOnSignal signalled;
    try {
        return kovastep::runCommandLine(argc, argv, &signalled);
    } catch (const std::bad_alloc&) {
        return kovastep::kExitFailure;
    }
}
#endif
