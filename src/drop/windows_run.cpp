#include "drop/windows_run.h"

#include <span>
#include <type_traits>
#include <vector>

#include "drop/dropped_maps.h"
#include "base/exit_status.h"
#include "drop/run_start.h"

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
class ConsoleStartQuery {
public:
    explicit ConsoleStartQuery(WindowsConsole& windows)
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
// and the program ends with the status it has then.
class InterruptEndsWait {
public:
    InterruptEndsWait(WindowsConsole& windows, int status) : interrupts_(windows.interrupts()) {
        interrupts_.endWaitWith(status);
    }
    ~InterruptEndsWait() { interrupts_.disarm(); }
    InterruptEndsWait(const InterruptEndsWait&) = delete;
    InterruptEndsWait& operator=(const InterruptEndsWait&) = delete;

private:
    platform::ConsoleInterrupts& interrupts_;
};

// Input typed while the program ran is dropped first, so that only an Enter
// typed after the question closes the window.
void holdConsoleWindow(WindowsConsole& windows, Console& console, DropLanguage language, int status) {
    const InterruptEndsWait interrupt(windows, status);
    console.text(std::string("\n").append(dropText(DropText::PressEnter, language)).append("\n"));
    windows.flushInput();
    windows.readLine();
}

// Discards what it is given: the drop mode shows one line a map instead of
// the tool's messages and echo.
class Discarded final : public ConsoleOutput {
public:
    void write(std::string_view) override {}
    void flush() override {}
};

class StopOnInterrupt final : public StopRequest {
public:
    explicit StopOnInterrupt(const platform::ConsoleInterrupts& interrupts) : interrupts_(interrupts) {}
    bool stopRequested() const override { return interrupts_.stopRequested(); }

private:
    const platform::ConsoleInterrupts& interrupts_;
};

// The answer is read key by key with the console's line editing off, which
// would otherwise take Esc for "clear the line"; the keys are echoed by the
// drop mode itself.
class ConsoleDropHost final : public DropHost {
public:
    ConsoleDropHost(WindowsConsole& windows, MapConverter& maps) : windows_(windows), maps_(maps) {}

    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override {
        return windows_.folderEntries(folder);
    }
    std::wstring fullPath(const std::wstring& path) override { return windows_.fullPath(path); }
    bool exists(const std::wstring& path) override {
        return windows_.entryKind(path) != platform::DiskEntryKind::Missing;
    }
    bool isDeviceName(const std::wstring& path) override { return windows_.isDeviceName(path); }
    std::wstring sameNameKey(const std::wstring& fullPath) override { return windows_.upperCase(fullPath); }
    int compareNames(const std::wstring& a, const std::wstring& b) override {
        return windows_.compareLogically(a, b);
    }
    std::wstring temporaryFolder() override { return windows_.temporaryFolder(); }
    std::vector<std::wstring> programFilesFolders() override { return windows_.programFilesFolders(); }
    std::optional<FileId> fileId(const std::wstring& path) override { return windows_.fileId(path); }
    std::optional<std::uint64_t> fileSize(const std::wstring& path) override { return windows_.fileSize(path); }
    std::unique_ptr<ByteSource> openMap(const std::wstring& path) override { return maps_.openMap(path); }
    bool removeFile(const std::wstring& path) override { return windows_.removeFile(path); }
    // The tick count made to go on past its wrap.
    std::uint64_t milliseconds() override {
        const unsigned long ticks = windows_.tickCount();
        elapsed_ += static_cast<std::uint32_t>(ticks - lastTicks_);
        lastTicks_ = ticks;
        return elapsed_;
    }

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

    // A closed window ends the process once the map at hand is done; the
    // maps after it are not started.
    void conversionsStart() override { windows_.interrupts().stopBetweenMaps(kExitFailure); }
    bool stopRequested() override { return windows_.interrupts().stopRequested(); }
    void conversionsEnd() override {
        windows_.interrupts().atRest();
        windows_.interrupts().disarm();
    }

    MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) override {
        Discarded discarded;
        Console quiet(discarded, FrameStyle::CodePage437);
        const StopOnInterrupt stop(windows_.interrupts());
        return maps_.convertMap(source, destination, mode, quiet, {&stop});
    }

private:
    WindowsConsole& windows_;
    MapConverter& maps_;
    bool keysStarted_ = false;
    unsigned long lastTicks_ = windows_.tickCount();
    std::uint64_t elapsed_ = 0;
};

int runDroppedMaps(int argc, const wchar_t* const argv[], std::span<const platform::DiskEntryKind> names, DropLanguage language,
                   WindowsConsole& windows, MapConverter& maps, Console& console) {
    console.banner();
    std::vector<DroppedItem> dropped;
    for (int i = 1; i < argc; ++i) dropped.push_back({argv[i], names[static_cast<std::size_t>(i - 1)]});
    ConsoleDropHost host(windows, maps);
    return runDroppedMaps(dropped, language, host, console);
}

}  // namespace

int runWindowsProgram(int argc, const wchar_t* const argv[], WindowsConsole& windows, MapConverter& maps,
                      Console& console) {
    ConsoleStartQuery reading(windows);
    std::vector<platform::DiskEntryKind> names;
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
        // Started with nothing dropped, from Explorer: how to drop maps.
        if (argc <= 1) console.text(std::string("\n").append(dropText(DropText::FirstStart, languageOf())));
        holdConsoleWindow(windows, console, languageOf(), status);
    }
    return status;
}

}  // namespace kovastep
