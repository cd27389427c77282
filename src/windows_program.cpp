// The Windows program's run on the real Windows calls, standard output and
// the map files.
#include "run_driver.h"
#include "windows_run.h"

namespace kovastep {

namespace {

class FileMapCommands final : public MapCommands {
public:
    int commandLine(int argc, const wchar_t* const argv[], Console& console) override {
        return runDriver(argc, argv, console);
    }
    MapVerdict convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode,
                          Console& console) override {
        return kovastep::convertMap(source.c_str(), destination.c_str(), mode, console);
    }
};

}  // namespace

int runWindowsProgram(int argc, const wchar_t* const argv[]) {
    const std::unique_ptr<platform::WindowsConsole> windows = platform::openWindowsConsole();
    StandardConsole standard;
    FileMapCommands maps;
    return runWindowsProgram(argc, argv, *windows, maps, standard.console());
}

}  // namespace kovastep
