#include "platform/console_window.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "dropped_maps.h"
#include "exit_status.h"
#include "platform/windows_path.h"
#include "run_driver.h"
#include "run_start.h"

namespace kovastep::platform {

namespace {

// With line breaks before and after, as the tool's other messages have.
constexpr std::wstring_view kPressEnter = L"\r\nPress Enter to close this window.\r\n";

StreamTarget targetOf(HANDLE stream) {
    DWORD mode = 0;
    return GetConsoleMode(stream, &mode) ? StreamTarget::Console : StreamTarget::Redirected;
}

unsigned long consoleProcessCount() {
    // With room for two the count is exact for one; for more it is the room
    // they would need, which is more than one all the same.
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2);
}

StartupWindow startupWindow() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    const bool hidden = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 && startup.wShowWindow == SW_HIDE;
    return hidden ? StartupWindow::Hidden : StartupWindow::Shown;
}

// Everything but the window, which is asked for only when nothing else rules
// a console of its own out: Wine without a display takes seconds to answer.
class StartReading {
public:
    StartReading()
        : start_{targetOf(GetStdHandle(STD_INPUT_HANDLE)), targetOf(GetStdHandle(STD_OUTPUT_HANDLE)),
                 ConsoleWindow::Present, startupWindow(), consoleProcessCount()} {}

    const ConsoleStart& start() {
        if (!windowAsked_ && isConsoleOfItsOwn(start_)) {
            start_.window = GetConsoleWindow() ? ConsoleWindow::Present : ConsoleWindow::Absent;
        }
        windowAsked_ = true;
        return start_;
    }

    // Whether a console of its own is still possible without asking.
    bool mayBeOwn() const { return isConsoleOfItsOwn(start_); }

private:
    ConsoleStart start_;
    bool windowAsked_ = false;
};

NameOnDisk nameOnDisk(const wchar_t* typed) {
    const std::optional<WindowsName> name = windowsNameFor(typed);
    if (!name || name->kind != WindowsNameKind::DiskPath) return NameOnDisk::Missing;
    const DWORD attributes = GetFileAttributesW(name->name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return NameOnDisk::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? NameOnDisk::Folder : NameOnDisk::File;
}

// Ctrl+C or Ctrl+Break while the program waits for an answer ends the wait,
// and the program ends with the status it has then, not 0xC000013A. While a
// map is converted the console's own handling stays: the run stops there.
volatile LONG waitingStatus = -1;

BOOL WINAPI onInterrupt(DWORD event) {
    const LONG status = waitingStatus;
    if ((event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) || status < 0) return FALSE;
    ExitProcess(static_cast<UINT>(status));
}

class InterruptEndsWait {
public:
    explicit InterruptEndsWait(int status) {
        InterlockedExchange(&waitingStatus, status);
        SetConsoleCtrlHandler(onInterrupt, TRUE);
    }
    ~InterruptEndsWait() {
        InterlockedExchange(&waitingStatus, -1);
        SetConsoleCtrlHandler(onInterrupt, FALSE);
    }
    InterruptEndsWait(const InterruptEndsWait&) = delete;
    InterruptEndsWait& operator=(const InterruptEndsWait&) = delete;
};

// Waits for a line: Enter ends it in the console's line mode. Input typed
// while the tool ran is dropped first, so only an Enter after the question
// closes the window. A console that can no longer be read ends the wait.
void waitForEnter(HANDLE input) {
    FlushConsoleInputBuffer(input);
    wchar_t typed[64];
    for (;;) {
        DWORD got = 0;
        if (!ReadConsoleW(input, typed, sizeof typed / sizeof typed[0], &got, nullptr) || got == 0) return;
        if (std::wstring_view(typed, got).find_first_of(L"\r\n") != std::wstring_view::npos) return;
    }
}

void holdConsoleWindow(int status) {
    const InterruptEndsWait interrupt(status);
    DWORD written = 0;
    WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), kPressEnter.data(), static_cast<DWORD>(kPressEnter.size()),
                  &written, nullptr);
    waitForEnter(GetStdHandle(STD_INPUT_HANDLE));
}

// The answer is read key by key with the console's line editing off, which
// would otherwise take Esc for "clear the line"; the keys are echoed by the
// drop mode itself.
class ConsoleDropHost final : public DropHost {
public:
    explicit ConsoleDropHost(Console& console) : console_(console), input_(GetStdHandle(STD_INPUT_HANDLE)) {}

    std::vector<std::wstring> filesInFolder(const std::wstring& folder) override {
        std::vector<std::wstring> names;
        const std::optional<WindowsName> name = windowsNameFor(folder.c_str());
        if (!name || name->kind != WindowsNameKind::DiskPath) return names;
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(pathInFolder(name->name, L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

    std::optional<char32_t> readKey() override {
        if (!keysStarted_) {
            // Keys pressed while the list was shown do not answer.
            FlushConsoleInputBuffer(input_);
            keysStarted_ = true;
        }
        DWORD mode = 0;
        const bool moded = GetConsoleMode(input_, &mode);
        if (moded) SetConsoleMode(input_, ENABLE_PROCESSED_INPUT);
        wchar_t typed = 0;
        DWORD got = 0;
        const InterruptEndsWait interrupt(kExitFailure);  // nothing converted yet
        const bool read = ReadConsoleW(input_, &typed, 1, &got, nullptr) && got == 1;
        if (moded) SetConsoleMode(input_, mode);
        if (!read) return std::nullopt;
        return static_cast<char32_t>(typed);
    }

    Message convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) override {
        kovastep::convertMap(source.c_str(), destination.c_str(), mode, console_);
        return console_.lastMessage().value_or(Message::NoSource);
    }

private:
    Console& console_;
    HANDLE input_;
    bool keysStarted_ = false;
};

int runDroppedMaps(int argc, const wchar_t* const argv[], std::span<const NameOnDisk> names) {
    StandardConsole standard;
    Console& console = standard.console();
    console.banner();
    std::vector<DroppedItem> dropped;
    for (int i = 1; i < argc; ++i) {
        const NameOnDisk name = names[static_cast<std::size_t>(i - 1)];
        dropped.push_back({argv[i], name == NameOnDisk::Folder ? DroppedKind::Folder : DroppedKind::File});
    }
    ConsoleDropHost host(console);
    return kovastep::runDroppedMaps(dropped, dropLanguageFor(GetUserDefaultUILanguage()), host, console);
}

}  // namespace

int runInConsoleWindow(int argc, const wchar_t* const argv[]) {
    StartReading reading;
    int status = kExitFailure;
    std::vector<NameOnDisk> names;
    const bool command = isCompleteCommand(argc, argv);
    if (reading.mayBeOwn() && !command) {
        for (int i = 1; i < argc; ++i) names.push_back(nameOnDisk(argv[i]));
    }
    if (!names.empty() && runKindFor(reading.start(), command, names) == RunKind::DroppedMaps) {
        status = runDroppedMaps(argc, argv, names);
    } else {
        status = runDriver(argc, argv);
    }
    if (closingPromptFor(reading.start()) == ClosingPrompt::PressEnter) holdConsoleWindow(status);
    return status;
}

}  // namespace kovastep::platform
