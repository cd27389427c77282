// A console window that Windows opened for the tool alone (a double-click in
// Explorer, a map dropped on the program) closes the moment the tool ends,
// before anyone could read a line of it. There the tool asks for Enter first.
#pragma once

namespace kovastep::platform {

// What a standard stream of the process is connected to.
enum class StreamTarget {
    Console,
    Redirected,  // a file, a pipe, a device, or nothing
};

// Whether the console has a window someone could read (GetConsoleWindow).
enum class ConsoleWindow {
    Present,
    Absent,  // a console made without one, or no console at all
};

struct ConsoleStart {
    StreamTarget input;
    StreamTarget output;
    ConsoleWindow window;
    unsigned long consoleProcesses;  // what GetConsoleProcessList counts; 0 when it fails
};

enum class ClosingPrompt {
    None,
    PressEnter,
};

// Only a console window of the tool's own, read and written by it: in a
// command prompt, PowerShell or a script the console is shared and stays open;
// with output redirected the messages are where they were sent; and a console
// without a window (a program started hidden) has no one to press Enter.
ClosingPrompt closingPromptFor(const ConsoleStart& start);

// Called as the tool ends: asks for Enter and waits for it when the console
// window would otherwise close with the tool.
void holdConsoleWindow();

}  // namespace kovastep::platform
