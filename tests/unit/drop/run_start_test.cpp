/*
 * Checks two decisions made from the way the program was started: whether it asks for Enter before
 * its window closes, and whether its arguments are taken as dropped maps or as a command line.
 * Both are asked with plain values, a ConsoleStart and, for the second, argument texts with the
 * disk kind of each, so no real console or disk is needed. Each decision has its own table of
 * cases, and both tables share kFromExplorer as the start that qualifies. A case's name becomes
 * part of its test's name.
 */
#include "drop/run_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovastep {
namespace {

using Stream = StreamTarget;
using Window = ConsoleWindow;
using Startup = StartupWindow;

// The last value is the number of processes on the console: 1 means the program has it to itself,
// 2 or more that it shares it, and 0 that there is no console or the count failed.
constexpr ConsoleStart kFromExplorer{Stream::Console, Stream::Console, Window::Present, Startup::Shown, 1};

struct StartCase {
    const char* name;
    ConsoleStart start;
    ClosingPrompt prompt;
};

class ClosingPromptTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(ClosingPromptTest, AsksOnlyInAConsoleWindowOfItsOwnThatCanBeSeen) {
    EXPECT_EQ(closingPromptFor(GetParam().start), GetParam().prompt);
}

// The first row is the only one that prompts. Most others change a single field of it, so a
// failing row points at the condition that was lost. CountFailed keeps a visible window but has a
// count of 0, so a test for "fewer than 2" in place of "exactly 1" would fail there. Names must
// stay unique and free of spaces, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Starts, ClosingPromptTest,
    ::testing::ValuesIn(std::vector<StartCase>{
        {"FromExplorer", kFromExplorer, ClosingPrompt::PressEnter},
        {"InACommandPrompt", {Stream::Console, Stream::Console, Window::Present, Startup::Shown, 2}, ClosingPrompt::None},
        {"FromAScriptInACommandPrompt", {Stream::Console, Stream::Console, Window::Present, Startup::Shown, 3},
         ClosingPrompt::None},
        {"OutputRedirected", {Stream::Console, Stream::Redirected, Window::Present, Startup::Shown, 1},
         ClosingPrompt::None},
        {"InputRedirected", {Stream::Redirected, Stream::Console, Window::Present, Startup::Shown, 1},
         ClosingPrompt::None},
        {"BothRedirected", {Stream::Redirected, Stream::Redirected, Window::Present, Startup::Shown, 1},
         ClosingPrompt::None},
        {"ConsoleWithoutWindow", {Stream::Console, Stream::Console, Window::Absent, Startup::Shown, 1},
         ClosingPrompt::None},
        // WshShell.Run cmd, 0; Start-Process -WindowStyle Hidden: a window nobody sees.
        {"StartedHidden", {Stream::Console, Stream::Console, Window::Present, Startup::Hidden, 1}, ClosingPrompt::None},
        {"NoConsole", {Stream::Redirected, Stream::Redirected, Window::Absent, Startup::Shown, 0}, ClosingPrompt::None},
        {"CountFailed", {Stream::Console, Stream::Console, Window::Present, Startup::Shown, 0}, ClosingPrompt::None},
    }),
    [](const auto& info) { return std::string(info.param.name); });

using Name = DiskEntryKind;

struct RunKindCase {
    const char* name;
    ConsoleStart start;
    std::vector<const char*> args;  // after the program's name
    // One kind for each entry of args, in the same order; nothing checks that the two lengths
    // agree, so change them together.
    std::vector<DiskEntryKind> names;
    RunKind kind;
};

class RunKindTest : public ::testing::TestWithParam<RunKindCase> {};

TEST_P(RunKindTest, DroppedMapsOnlyInAConsoleOfItsOwnAndOnlyExistingNames) {
    const RunKindCase& c = GetParam();
    // The first entry takes the place of the program's name, so a row with two args gives a count
    // of 3.
    std::vector<std::wstring> args{L"k"};
    // Widens char by char, which is right for plain ASCII names only.
    for (const char* arg : c.args) args.emplace_back(arg, arg + std::char_traits<char>::length(arg));
    // Filled only once args is complete: a later emplace_back could move the strings and leave
    // these pointers dangling.
    std::vector<const wchar_t*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    EXPECT_EQ(runKindFor(c.start, commandShapeOf(static_cast<int>(argv.size()), argv.data()), c.names), c.kind);
}

// These three starts each differ from kFromExplorer in one field: the count, the output or the
// window's visibility.
constexpr ConsoleStart kCommandPrompt{Stream::Console, Stream::Console, Window::Present, Startup::Shown, 2};
constexpr ConsoleStart kRedirected{Stream::Console, Stream::Redirected, Window::Present, Startup::Shown, 1};
constexpr ConsoleStart kHidden{Stream::Console, Stream::Console, Window::Present, Startup::Hidden, 1};

// AMissingName and MapAndMode both have the kinds File and Missing, yet end differently: the "+"
// makes the second a command line, so the shape of the arguments counts as well as the kinds.
INSTANTIATE_TEST_SUITE_P(
    Starts, RunKindTest,
    ::testing::ValuesIn(std::vector<RunKindCase>{
        {"OneMapDropped", kFromExplorer, {"C:\\maps\\castle.alm"}, {Name::File}, RunKind::DroppedMaps},
        {"FolderDropped", kFromExplorer, {"C:\\maps"}, {Name::Folder}, RunKind::DroppedMaps},
        {"ThreeMapsDropped", kFromExplorer, {"C:\\a.alm", "C:\\b.alm", "C:\\c.alm"},
         {Name::File, Name::File, Name::File}, RunKind::DroppedMaps},
        {"FourMapsAndAFolder", kFromExplorer, {"C:\\a.alm", "C:\\b.alm", "C:\\c.alm", "C:\\d.alm", "C:\\m"},
         {Name::File, Name::File, Name::File, Name::File, Name::Folder}, RunKind::DroppedMaps},
        {"DoubleClickWithoutArguments", kFromExplorer, {}, {}, RunKind::CommandLine},
        {"ACompleteCommand", kFromExplorer, {"a.alm", "b.alm", "+"}, {Name::File, Name::Missing, Name::Missing},
         RunKind::CommandLine},
        {"ACompleteCommandOfExistingNames", kFromExplorer, {"a.alm", "b.alm", "-x"},
         {Name::File, Name::File, Name::File}, RunKind::CommandLine},
        // A name gone since the drop is told among the maps.
        {"AMissingName", kFromExplorer, {"C:\\a.alm", "C:\\gone.alm"}, {Name::File, Name::Missing},
         RunKind::DroppedMaps},
        {"OnlyMissingNames", kFromExplorer, {"C:\\gone.alm", "C:\\lost"}, {Name::Missing, Name::Missing},
         RunKind::CommandLine},
        {"MapAndMode", kFromExplorer, {"C:\\a.alm", "+"}, {Name::File, Name::Missing}, RunKind::CommandLine},
        {"InACommandPrompt", kCommandPrompt, {"C:\\a.alm"}, {Name::File}, RunKind::CommandLine},
        {"Redirected", kRedirected, {"C:\\a.alm"}, {Name::File}, RunKind::CommandLine},
        {"StartedHidden", kHidden, {"C:\\a.alm"}, {Name::File}, RunKind::CommandLine},
        // A device or a stream is no map: the names get the usage.
        {"ADeviceAmongMaps", kFromExplorer, {"C:\\a.alm", "COM1"}, {Name::File, Name::Device}, RunKind::CommandLine},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovastep
