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

RunKind runKindFor(const ConsoleStart& start, bool completeCommand, std::span<const NameOnDisk> arguments) {
    const bool allExist = !arguments.empty() && std::none_of(arguments.begin(), arguments.end(), [](NameOnDisk name) {
        return name != NameOnDisk::File && name != NameOnDisk::Folder;
    });
    return isConsoleOfItsOwn(start) && !completeCommand && allExist ? RunKind::DroppedMaps : RunKind::CommandLine;
}

}  // namespace kovastep
