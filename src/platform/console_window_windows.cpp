#include "platform/console_window.h"

#include <windows.h>

#include <string_view>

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

}  // namespace

ClosingPrompt closingPromptFor(const ConsoleStart& start) {
    const bool alone = start.consoleProcesses == 1 && start.window == ConsoleWindow::Present;
    const bool console = start.input == StreamTarget::Console && start.output == StreamTarget::Console;
    return alone && console ? ClosingPrompt::PressEnter : ClosingPrompt::None;
}

void holdConsoleWindow() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    ConsoleStart start{targetOf(input), targetOf(output), ConsoleWindow::Present, consoleProcessCount()};
    if (closingPromptFor(start) == ClosingPrompt::None) return;
    // Asked last, when nothing else rules the question out: Wine without a
    // display takes seconds to answer it.
    start.window = GetConsoleWindow() ? ConsoleWindow::Present : ConsoleWindow::Absent;
    if (closingPromptFor(start) == ClosingPrompt::None) return;
    DWORD written = 0;
    WriteConsoleW(output, kPressEnter.data(), static_cast<DWORD>(kPressEnter.size()), &written, nullptr);
    waitForEnter(input);
}

}  // namespace kovastep::platform
