#include "windows_run.h"

#include <span>
#include <type_traits>
#include <vector>

#include "dropped_maps.h"
#include "base/exit_status.h"
#include "run_start.h"

namespace kovastep {

namespace {

using platform::StandardStream;
using platform::WindowsConsole;

StreamTarget targetOf(WindowsConsole& windows, StandardStream stream) {
    return windows.isConsole(stream) ? StreamTarget::Console : StreamTarget::Redirected;
}

// A console made hidden still has a window, one nobody can see. wShowWindow
// counts only with STARTF_USESHOWWINDOW: without it, it holds whatever the
// starter left there.
StartupWindow startupWindow(const platform::StartupInformation& startup) {
    const bool asked = (startup.flags & platform::kStartfUseShowWindow) != 0;
    return asked && startup.showWindow == platform::kSwHide ? StartupWindow::Hidden : StartupWindow::Shown;
}

// Everything but the window, which is asked for only when nothing else rules
// a console of its own out: Wine without a display takes seconds to answer.
class StartReading {
public:
    explicit StartReading(WindowsConsole& windows)
        : windows_(windows),
          start_{targetOf(windows, StandardStream::Input), targetOf(windows, StandardStream::Output),
                 ConsoleWindow::Present, startupWindow(windows.startupInformation()), windows.consoleProcessCount()} {}

    const ConsoleStart& start() {
        if (!windowAsked_ && isConsoleOfItsOwn(start_)) {
            start_.window = windows_.consoleHasWindow() ? ConsoleWindow::Present : ConsoleWindow::Absent;
        }
        windowAsked_ = true;
        return start_;
    }

    // Whether a console of its own is still possible without asking.
    bool mayBeOwn() const { return isConsoleOfItsOwn(start_); }

private:
    WindowsConsole& windows_;
    ConsoleStart start_;
    bool windowAsked_ = false;
};

// Ctrl+C or Ctrl+Break while the program waits for the user ends the wait,
// and the program ends with the status it has then. While a map is
// converted the console's own handling stays: the run stops there.
class InterruptEndsWait {
public:
    InterruptEndsWait(WindowsConsole& windows, int status) : windows_(windows) { windows_.setInterruptStatus(status); }
    ~InterruptEndsWait() { windows_.setInterruptStatus(std::nullopt); }
    InterruptEndsWait(const InterruptEndsWait&) = delete;
    InterruptEndsWait& operator=(const InterruptEndsWait&) = delete;

private:
    WindowsConsole& windows_;
};

// Input typed while the program ran is dropped first, so that only an Enter
// typed after the question closes the window.
void holdConsoleWindow(WindowsConsole& windows, Console& console, DropLanguage language, int status) {
    const InterruptEndsWait interrupt(windows, status);
    console.text(std::string("\n").append(dropText(DropText::PressEnter, language)).append("\n"));
    windows.flushInput();
    windows.readLine();
}

// The answer is read key by key with the console's line editing off, which
// would otherwise take Esc for "clear the line"; the keys are echoed by the
// drop mode itself.
class ConsoleDropHost final : public DropHost {
public:
    ConsoleDropHost(WindowsConsole& windows, MapCommands& maps, Console& console)
        : windows_(windows), maps_(maps), console_(console) {}

    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override {
        return windows_.folderEntries(folder);
    }
    std::wstring fullPath(const std::wstring& path) override { return windows_.fullPath(path); }
    bool exists(const std::wstring& path) override {
        return windows_.entryKind(path) != platform::DiskEntryKind::Missing;
    }
    std::wstring sameNameKey(const std::wstring& fullPath) override { return windows_.upperCase(fullPath); }
    int compareNames(const std::wstring& a, const std::wstring& b) override {
        return windows_.compareLogically(a, b);
    }
    std::wstring temporaryFolder() override { return windows_.temporaryFolder(); }

    std::optional<char32_t> readKey() override {
        if (!keysStarted_) {
            // Keys pressed while the list was shown do not answer.
            windows_.flushInput();
            keysStarted_ = true;
        }
        const InterruptEndsWait interrupt(windows_, kExitFailure);  // nothing converted yet
        const std::optional<wchar_t> typed = windows_.readKey();
        if (!typed) return std::nullopt;
        return static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(*typed));
    }

    MapVerdict convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) override {
        return maps_.convertMap(source, destination, mode, console_);
    }

private:
    WindowsConsole& windows_;
    MapCommands& maps_;
    Console& console_;
    bool keysStarted_ = false;
};

int runDroppedMaps(int argc, const wchar_t* const argv[], std::span<const NameOnDisk> names, DropLanguage language,
                   WindowsConsole& windows, MapCommands& maps, Console& console) {
    console.banner();
    std::vector<DroppedItem> dropped;
    for (int i = 1; i < argc; ++i) {
        const NameOnDisk name = names[static_cast<std::size_t>(i - 1)];
        dropped.push_back({argv[i], name == NameOnDisk::Folder ? DroppedKind::Folder : DroppedKind::File});
    }
    ConsoleDropHost host(windows, maps, console);
    return runDroppedMaps(dropped, language, host, console);
}

}  // namespace

int runWindowsProgram(int argc, const wchar_t* const argv[], WindowsConsole& windows, MapCommands& maps,
                      Console& console) {
    StartReading reading(windows);
    std::vector<NameOnDisk> names;
    const bool command = isCompleteCommand(argc, argv);
    if (reading.mayBeOwn() && !command) {
        for (int i = 1; i < argc; ++i) names.push_back(windows.entryKind(argv[i]));
    }
    // Asked only where the drop's texts or the closing prompt may be shown.
    std::optional<DropLanguage> language;
    const auto languageOf = [&]() {
        if (!language) language = dropLanguageFor(windows.userInterfaceLanguage());
        return *language;
    };
    int status = kExitFailure;
    if (!names.empty() && runKindFor(reading.start(), command, names) == RunKind::DroppedMaps) {
        status = runDroppedMaps(argc, argv, names, languageOf(), windows, maps, console);
    } else {
        status = maps.commandLine(argc, argv, console);
    }
    if (closingPromptFor(reading.start()) == ClosingPrompt::PressEnter) {
        holdConsoleWindow(windows, console, languageOf(), status);
    }
    return status;
}

}  // namespace kovastep
