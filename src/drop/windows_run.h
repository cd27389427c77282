// The Windows program's run around the driver: a console window that Windows
// opened for the program alone (a double-click in Explorer, maps dropped on
// the program, "Send to") closes the moment the program ends, so there it
// asks for Enter first; and maps dropped there are converted after one
// question instead of getting the usage. Every Win32 call goes through the
// platform's WindowsConsole, so that tests can be Windows.
#pragma once

#include <memory>
#include <string>

#include "cli/console.h"
#include "core/map_outcome.h"
#include "cli/run_driver.h"
#include "platform/windows_console.h"

namespace kovastep {

// What the run converts with: the command line's own run, one map as that
// run converts it, and a map opened for reading.
class MapConverter {
public:
    virtual ~MapConverter() = default;
    virtual int commandLine(int argc, const wchar_t* const argv[], Console& console) = 0;
    virtual MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode,
                                  Console& console, const MapWatch& watch) = 0;
    virtual std::unique_ptr<ByteSource> openMap(const std::wstring& path) = 0;
};

// The whole run; returns the exit status.
int runWindowsProgram(int argc, const wchar_t* const argv[], platform::WindowsConsole& windows, MapConverter& maps,
                      Console& console);

#ifdef _WIN32
// The same on the real Windows calls, standard output and map files.
int runWindowsProgram(int argc, const wchar_t* const argv[]);

// The commands on the map files themselves.
std::unique_ptr<MapConverter> openMapFiles();
#endif

}  // namespace kovastep
