// The Windows program's run on the real Windows calls, standard output and
// the map files.
#include "cli/file_streams.h"
#include "cli/run_driver.h"
#include "drop/windows_run.h"

namespace kovastep {

namespace {

// Joins the run to the real map files: each method forwards to the command line's own functions
// and keeps no state, so one object can serve the whole run.
class FileMapConverter final : public MapConverter {
public:
    int commandLine(int argc, const wchar_t* const argv[], Console& console) override {
        return runCommandLine(argc, argv, console);
    }
    MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode,
                          Console& console, const MapWatch& watch) override {
        // The qualified name is needed: inside the class, a plain convertMap would find only this
        // method.
        return kovastep::convertMap(source.c_str(), destination.c_str(), mode, console, watch);
    }
    std::unique_ptr<ByteSource> openMap(const std::wstring& path) override {
        std::unique_ptr<FileSource> source = FileSource::open(path.c_str());
        // Whatever opens but is not a plain file gives null too, just like a failed open.
        if (!source || source->kind() != platform::SourceKind::File) return nullptr;
        return source;
    }
};

}  // namespace

std::unique_ptr<MapConverter> openMapFiles() { return std::make_unique<FileMapConverter>(); }

int runWindowsProgram(int argc, const wchar_t* const argv[]) {
    // These three live until the run returns, because the called overload gets them by reference.
    const std::unique_ptr<platform::WindowsConsole> windows = platform::openWindowsConsole();
    StandardConsole standard;
    FileMapConverter maps;
    return runWindowsProgram(argc, argv, *windows, maps, standard.console());
}

}  // namespace kovastep
