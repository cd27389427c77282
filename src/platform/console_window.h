// The Windows program's run around the driver: maps dropped on it in a
// console window of its own, and the question that keeps such a window open
// until its text has been read.
#pragma once

namespace kovastep::platform {

// The whole run of the Windows program; returns its exit status.
int runInConsoleWindow(int argc, const wchar_t* const argv[]);

}  // namespace kovastep::platform
