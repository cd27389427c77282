#include "drop/windows_run.h"

#include <span>
#include <vector>

#include "drop/dropped_maps.h"
#include "base/exit_status.h"
#include "drop/drop_session.h"
#include "drop/run_start.h"

namespace kovastep {

namespace {

StreamTarget targetOf(DropSystem& windows, StandardStream stream) {
    return windows.isConsole(stream) ? StreamTarget::Console : StreamTarget::Redirected;
}

// A console made hidden still has a window, one nobody can see. wShowWindow
// counts only with STARTF_USESHOWWINDOW: without it, it holds whatever the
// starter left there.
StartupWindow startupWindow(const StartupInformation& startup) {
    const bool asked = (startup.flags & kStartfUseShowWindow) != 0;
    return asked && startup.showWindow == kSwHide ? StartupWindow::Hidden : StartupWindow::Shown;
}

// Everything but the window, which is asked for only when nothing else rules
// a console of its own out: Wine without a display takes seconds to answer.
class ConsoleStartQuery {
public:
    explicit ConsoleStartQuery(DropSystem& windows)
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
    DropSystem& windows_;
    ConsoleStart start_;
    bool windowAsked_ = false;
};

// Input typed while the program ran is dropped first, so that only an Enter
// typed after the question closes the window.
void holdConsoleWindow(DropSystem& windows, Console& console, DropLanguage language, int status) {
    const InterruptEndsWait interrupt(windows, status);
    console.text(std::string("\n").append(dropText(DropText::PressEnter, language)).append("\n"));
    windows.flushInput();
    windows.readLine();
}

int runDroppedMaps(int argc, const wchar_t* const argv[], std::span<const DiskEntryKind> names, DropLanguage language,
                   DropSystem& system, Console& console) {
    console.banner();
    std::vector<DroppedItem> dropped;
    for (int i = 1; i < argc; ++i) dropped.push_back({argv[i], names[static_cast<std::size_t>(i - 1)]});
    DropSession session(system);
    return runDroppedMaps(dropped, language, session, console);
}

}  // namespace

int runWindowsProgram(int argc, const wchar_t* const argv[], DropSystem& windows, Console& console) {
    ConsoleStartQuery reading(windows);
    std::vector<DiskEntryKind> names;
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
    if (!names.empty() && runKindFor(reading.start(), commandShapeOf(argc, argv), names) == RunKind::DroppedMaps) {
        status = runDroppedMaps(argc, argv, names, languageOf(), windows, console);
    } else {
        // Ctrl+C, Ctrl+Break or a closing window stop the copy before its
        // next block, and the new map it made goes: nothing is left that
        // looks like a finished map.
        windows.interrupts().stopBetweenMaps(kExitFailure);
        const StopOnInterrupt stop(windows.interrupts());
        status = windows.commandLine(argc, argv, console, &stop);
        windows.interrupts().atRest();
        windows.interrupts().disarm();
    }
    if (closingPromptFor(reading.start()) == ClosingPrompt::PressEnter) {
        // Started with nothing dropped, from Explorer: how to drop maps.
        if (argc <= 1) console.text(std::string("\n").append(dropText(DropText::FirstStart, languageOf())));
        holdConsoleWindow(windows, console, languageOf(), status);
    }
    return status;
}

}  // namespace kovastep
