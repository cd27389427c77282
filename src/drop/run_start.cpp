/*
 * Decides from the console, the streams and the arguments whether a start is a drop of maps or a
 * command line, and whether to ask for Enter at the end.
 */
#include "drop/run_start.h"

#include <algorithm>

namespace kovastep {

// One process on the console means no shell shares it; a redirected input or output also rules it
// out.
bool isConsoleOfItsOwn(const ConsoleStart& start) {
    return start.consoleProcesses == 1 && start.window == ConsoleWindow::Present &&
           start.startup == StartupWindow::Shown && start.input == StreamTarget::Console &&
           start.output == StreamTarget::Console;
}

ClosingPrompt closingPromptFor(const ConsoleStart& start) {
    return isConsoleOfItsOwn(start) ? ClosingPrompt::PressEnter : ClosingPrompt::None;
}

RunKind runKindFor(const ConsoleStart& start, CommandShape shape, std::span<const DiskEntryKind> arguments) {
    const auto is = [&](auto... kinds) {
        return std::any_of(arguments.begin(), arguments.end(), [&](DiskEntryKind kind) { return ((kind == kinds) || ...); });
    };
    // One device among the arguments is enough to refuse, and without arguments this is false.
    const bool dropped = is(DiskEntryKind::File, DiskEntryKind::Folder) && !is(DiskEntryKind::Device);
    return isConsoleOfItsOwn(start) && shape == CommandShape::NamesOnly && dropped ? RunKind::DroppedMaps
                                                                                  : RunKind::CommandLine;
}

}  // namespace kovastep
