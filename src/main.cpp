#include "platform/process_start.h"
#ifdef _WIN32
#include "windows_run.h"
#endif
#include "run_driver.h"

#ifdef _WIN32
// Arguments reach the program as typed: the C runtime expands no wildcards.
extern "C" {
int _dowildcard = 0;
}

// Wide arguments: every file name Windows allows reaches the program whole.
int wmain(int argc, wchar_t* argv[]) {
    kovastep::prepareProcess();
    return kovastep::runWindowsProgram(argc, argv);
}
#else
int main(int argc, char* argv[]) {
    kovastep::prepareProcess();
    return kovastep::runDriver(argc, argv);
}
#endif
