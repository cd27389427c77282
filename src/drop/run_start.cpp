#include "drop/run_start.h"

#include <algorithm>

namespace kovastep {

bool isConsoleOfItsOwn(const ConsoleStart& start) {
    return start.consoleProcesses == 1 && start.window == ConsoleWindow::Present &&
           start.startup == StartupWindow::Shown && start.input == StreamTarget::Console &&
           start.output == StreamTarget::Console;
}

ClosingPrompt closingPromptFor(const ConsoleStart& start) {
    return isConsoleOfItsOwn(start) ? ClosingPrompt::PressEnter : ClosingPrompt::None;
}

RunKind runKindFor(const ConsoleStart& start, bool completeCommand,
                   std::span<const DiskEntryKind> arguments) {
    const bool allExist =
        !arguments.empty() && std::none_of(arguments.begin(), arguments.end(), [](DiskEntryKind kind) {
            return kind != DiskEntryKind::File && kind != DiskEntryKind::Folder;
        });
    return isConsoleOfItsOwn(start) && !completeCommand && allExist ? RunKind::DroppedMaps : RunKind::CommandLine;
}

}  // namespace kovastep
