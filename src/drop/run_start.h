// How the program was started decides two things on Windows. A console window
// that Windows opened for the tool alone (a double-click in Explorer, maps
// dropped on the program, "Send to") closes the moment the tool ends, before
// anyone could read a line of it: there the tool asks for Enter first. And
// maps dropped there are converted, after one question, instead of getting
// the usage.
#pragma once

#include <span>

#include "cli/command_line.h"
#include "drop/drop_system.h"

namespace kovastep {

// What a standard stream of the process is connected to.
enum class StreamTarget {
    Console,
    Redirected,  // a file, a pipe, a device, or nothing
};

// Whether the console has a window (GetConsoleWindow).
enum class ConsoleWindow {
    Present,
    Absent,  // a console made without one, or no console at all
};

// How the program's starter asked for its window to be shown
// (GetStartupInfoW): a console made hidden still has a window, one that
// nobody can see.
enum class StartupWindow {
    Shown,
    Hidden,  // STARTF_USESHOWWINDOW with SW_HIDE
};

struct ConsoleStart {
    StreamTarget input;
    StreamTarget output;
    ConsoleWindow window;
    StartupWindow startup;
    unsigned long consoleProcesses;  // what GetConsoleProcessList counts; 0 when it fails
};

// Only a console window of the tool's own that someone can see, read and
// written by it: in a command prompt, PowerShell or a script the console is
// shared and stays open; with a stream redirected the messages are where they
// were sent; and a hidden console has no one to answer.
bool isConsoleOfItsOwn(const ConsoleStart& start);

enum class ClosingPrompt {
    None,
    PressEnter,
};

ClosingPrompt closingPromptFor(const ConsoleStart& start);

enum class RunKind {
    CommandLine,  // the run the arguments ask for, or the usage
    DroppedMaps,
};

// What the arguments are as words of a command.
enum class CommandShape {
    Complete,   // a source, a destination and a mode
    ModeGiven,  // a mode among fewer: a command, short of a name
    NamesOnly,
};

template <class Char>
constexpr CommandShape commandShapeOf(int argc, const Char* const argv[]) {
    if (isCompleteCommand(argc, argv)) return CommandShape::Complete;
    for (int i = 1; i < argc; ++i) {
        if (isModeArgument(argv[i])) return CommandShape::ModeGiven;
    }
    return CommandShape::NamesOnly;
}

// Dropped maps: a console of the tool's own, names only, and one of them at
// least an existing file or folder. A name gone since the drop is still one
// of it, told on the screen; a device or a stream is no map to drop.
RunKind runKindFor(const ConsoleStart& start, CommandShape shape, std::span<const DiskEntryKind> arguments);

}  // namespace kovastep
