// The Win32 calls of the Windows program's run, each as thin as Windows gives
// it, behind one interface: the run's decisions are tested by feeding it what
// real Windows would, and only the Windows program links the real calls.
// Plain C++: nothing here needs <windows.h>.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kovastep::platform {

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
};

// What the console handler is told.
enum class ConsoleEvent {
    CtrlC,
    CtrlBreak,
    Other,  // the window closed, log-off, shutdown
};

class WindowsConsole {
public:
    virtual ~WindowsConsole() = default;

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
    // FindFirstFileW and FindNextFileW over a folder, "." and ".." left out.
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

    // FlushConsoleInputBuffer on standard input.
    virtual void flushInput() = 0;
    // One key read with ReadConsoleW, the console's line editing off (only
    // ENABLE_PROCESSED_INPUT) for that read; nothing at the end of input.
    virtual std::optional<wchar_t> readKey() = 0;
    // ReadConsoleW in the console's own line mode, up to a line end; false
    // when the console can no longer be read.
    virtual bool readLine() = 0;
    // While set, Ctrl+C and Ctrl+Break end the process with this status
    // instead of Windows' own 0xC000013A; unset, the console's handling
    // stays (SetConsoleCtrlHandler).
    virtual void setInterruptStatus(std::optional<int> status) = 0;
};

// The real calls.
std::unique_ptr<WindowsConsole> openWindowsConsole();

// What the console handler does with an event: the status to end the
// process with, or nothing to leave it to the next handler.
inline std::optional<int> interruptExit(ConsoleEvent event, std::optional<int> waitingStatus) {
    if (event == ConsoleEvent::Other) return std::nullopt;
    return waitingStatus;
}

}  // namespace kovastep::platform
