// Everything the Windows program asks of the system, as one interface: the
// Win32 calls of its run, each as thin as Windows gives it, and the map files.
// The run's decisions are tested by feeding it what real Windows would; only
// the Windows program links the real calls (drop_system_windows.cpp). Plain
// C++: nothing here needs <windows.h>.
#pragma once

#include <atomic>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"
#include "cli/run_driver.h"
#include "core/map_outcome.h"
#include "map/map_types.h"

namespace kovastep {

// What GetStartupInfoW gives of the window its starter asked for.
struct StartupInformation {
    unsigned long flags;         // dwFlags
    unsigned short showWindow;   // wShowWindow, meant only with STARTF_USESHOWWINDOW
};

// The values of <windows.h>, for code that does not include it.
inline constexpr unsigned long kStartfUseShowWindow = 0x00000001;
inline constexpr unsigned short kSwHide = 0;

enum class StandardStream {
    Input,
    Output,
};

// What a name is on the disk.
enum class DiskEntryKind {
    File,
    Folder,
    Device,   // a name Windows reads as a device or a file's stream: it exists, and is no map
    Missing,  // nothing, or nothing the program may see
};

struct DiskEntry {
    std::wstring name;
    DiskEntryKind kind;
    std::optional<std::uint64_t> size = std::nullopt;  // of a file, where the listing gives it
};

// What the console handler is told.
enum class ConsoleEvent {
    CtrlC,
    CtrlBreak,
    Other,  // the window closed, log-off, shutdown
};

// What the console handler does with an event.
enum class InterruptAction {
    PassOn,         // to the next handler: Windows' own ends the process
    EndProcess,     // ExitProcess with the status set
    Noted,          // taken: the run stops once the map at hand is done
    EndWhenAtRest,  // the window is closing: end once the map at hand is done
};

// Both kinds of identity of a file on a disk: two paths to one map (a mapped
// drive, subst and its folder) give the same.
struct FileId {
    unsigned long volume;      // dwVolumeSerialNumber
    unsigned long long index;  // nFileIndexHigh and nFileIndexLow

    friend auto operator<=>(const FileId&, const FileId&) = default;
};

// What Ctrl+C, Ctrl+Break and closing the window do, set by the run and read
// by the console handler, which Windows calls on a thread of its own.
class ConsoleInterrupts {
public:
    // While the program waits for the user: Ctrl+C and Ctrl+Break end it
    // with this status.
    void endWaitWith(int status) {
        status_.store(status);
        stop_.store(false);
        phase_.store(Phase::Waiting);
    }
    // While maps are converted: any event asks the run to stop after the map
    // at hand, which is then finished or its new file removed.
    void stopBetweenMaps(int status) {
        status_.store(status);
        stop_.store(false);
        atRest_.store(false);
        phase_.store(Phase::Converting);
    }
    // The run is between maps or done with them: a closing window may end it.
    void atRest() { atRest_.store(true); }
    // Windows' own handling.
    void disarm() { phase_.store(Phase::Unarmed); }

    bool stopRequested() const { return stop_.load(); }
    bool isAtRest() const { return atRest_.load(); }
    int status() const { return status_.load(); }

    // What an event would do now.
    InterruptAction actionFor(ConsoleEvent event) const {
        switch (phase_.load()) {
            case Phase::Unarmed: return InterruptAction::PassOn;
            case Phase::Waiting:
                return event == ConsoleEvent::Other ? InterruptAction::PassOn : InterruptAction::EndProcess;
            case Phase::Converting:
                return event == ConsoleEvent::Other ? InterruptAction::EndWhenAtRest : InterruptAction::Noted;
        }
        return InterruptAction::PassOn;
    }

    // The event, from the handler's thread.
    InterruptAction onEvent(ConsoleEvent event) {
        const InterruptAction action = actionFor(event);
        if (action == InterruptAction::Noted || action == InterruptAction::EndWhenAtRest) stop_.store(true);
        return action;
    }

private:
    enum class Phase { Unarmed, Waiting, Converting };
    std::atomic<Phase> phase_{Phase::Unarmed};
    std::atomic<int> status_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> atRest_{true};
};

// Windows ends a process whose window is closing some seconds after the
// event (5 on Windows 7 and later) whatever the handler does: the handler
// waits within that for the run to finish the map at hand or remove its
// unfinished file, then ends the process.
inline constexpr unsigned long kRestWaitMilliseconds = 4000;
inline constexpr unsigned long kRestPollMilliseconds = 10;
static_assert(kRestWaitMilliseconds < 5000 && kRestWaitMilliseconds % kRestPollMilliseconds == 0);

// Waits by `sleep(milliseconds)` until the run is at rest or the time is up;
// returns the milliseconds waited.
template <class Sleep>
unsigned long waitUntilAtRest(const ConsoleInterrupts& interrupts, Sleep sleep) {
    unsigned long waited = 0;
    for (; !interrupts.isAtRest() && waited < kRestWaitMilliseconds; waited += kRestPollMilliseconds) {
        sleep(kRestPollMilliseconds);
    }
    return waited;
}

class DropSystem {
public:
    virtual ~DropSystem() = default;

    // GetStartupInfoW.
    virtual StartupInformation startupInformation() = 0;
    // GetConsoleMode succeeds on the stream's handle.
    virtual bool isConsole(StandardStream stream) = 0;
    // GetConsoleProcessList with room for two; 0 when it fails.
    virtual unsigned long consoleProcessCount() = 0;
    // GetConsoleWindow is not null. Wine without a display takes seconds.
    virtual bool consoleHasWindow() = 0;
    // GetUserDefaultUILanguage.
    virtual unsigned short userInterfaceLanguage() = 0;

    // GetFileAttributesW of a name as typed, in its extended form; a device
    // or stream name without asking.
    virtual DiskEntryKind entryKind(const std::wstring& typed) = 0;
    // Whether a name as typed is one Windows reads as a device or a stream,
    // from GetFullPathNameW alone.
    virtual bool isDeviceName(const std::wstring& typed) = 0;
    // FindFirstFileW and FindNextFileW over a folder, "." and ".." left out,
    // with each file's size.
    virtual std::vector<DiskEntry> folderEntries(const std::wstring& folder) = 0;
    // GetFullPathNameW; the name itself when that fails.
    virtual std::wstring fullPath(const std::wstring& typed) = 0;
    // The name in capitals as the file system compares names: every
    // alphabet's letters, with the invariant locale.
    virtual std::wstring upperCase(const std::wstring& name) = 0;
    // StrCmpLogicalW: Explorer's order of names.
    virtual int compareLogically(const std::wstring& a, const std::wstring& b) = 0;
    // GetTempPathW; empty when that fails.
    virtual std::wstring temporaryFolder() = 0;
    // The Program Files folders, 64- and 32-bit, as full paths
    // (SHGetFolderPathW, and ProgramW6432 for a 32-bit program on 64-bit
    // Windows); those that Windows does not give are left out.
    virtual std::vector<std::wstring> programFilesFolders() = 0;
    // GetFileInformationByHandle on the file, opened for its attributes only.
    virtual std::optional<FileId> fileId(const std::wstring& path) = 0;
    // GetFileAttributesExW's size of a file.
    virtual std::optional<std::uint64_t> fileSize(const std::wstring& path) = 0;
    // DeleteFileW.
    virtual bool removeFile(const std::wstring& path) = 0;
    // MoveFileExW without MOVEFILE_REPLACE_EXISTING, written through.
    virtual FileStatus renameNewMap(const std::wstring& from, const std::wstring& to) = 0;
    // GetTickCount: milliseconds, wrapping after 49 days.
    virtual unsigned long tickCount() = 0;

    // FlushConsoleInputBuffer on standard input.
    virtual void flushInput() = 0;
    // One key read with ReadConsoleW, the console's line editing off (only
    // ENABLE_PROCESSED_INPUT) for that read; nothing at the end of input.
    virtual std::optional<wchar_t> readKey() = 0;
    // ReadConsoleW in the console's own line mode, up to a line end; false
    // when the console can no longer be read.
    virtual bool readLine() = 0;
    // What console events do from now on; the handler is set with the
    // first call (SetConsoleCtrlHandler).
    virtual ConsoleInterrupts& interrupts() = 0;

    // The command line's own run; a stop requested ends its copy before the
    // next block, and the new map it made is removed.
    virtual int commandLine(int argc, const wchar_t* const argv[], Console& console, const StopRequest* stop) = 0;
    // One map as the command line converts it.
    virtual MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode,
                                  Console& console, const MapWatch& watch) = 0;
    // A map opened for reading; null when it cannot be, or is no file.
    virtual std::unique_ptr<ByteSource> openMap(const std::wstring& path) = 0;
};

#ifdef _WIN32
// The real calls and map files.
std::unique_ptr<DropSystem> openDropSystem();
#endif

}  // namespace kovastep
