// The Windows program's run, fed through the one DropSystem what
// real Windows would give: start-up information, a console with or without a
// window, typed keys and console events.
#include "drop/windows_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#if defined(_GLIBCXX_HAS_GTHREADS)
#include <thread>
#endif
#include <variant>
#include <vector>

#include "base/exit_status.h"
#include "drop/drop_texts.h"
#include "map_fixture.h"
#include "core/map_run.h"
#include "fake_drop_system.h"
#include "memory_streams.h"

namespace kovastep {
namespace {

using drop_testing::FakeSystem;
using drop_testing::ProcessEnded;
using drop_testing::kLangEnglishUs;
using drop_testing::kStatusControlCExit;

constexpr unsigned short kSwShowNormal = 1;
constexpr unsigned short kSwShowMaximized = 3;
constexpr unsigned short kSwShowMinNoActive = 7;
constexpr unsigned short kLangRussian = 0x0419;

struct RunEnd {
    std::optional<int> status;  // returned
    std::optional<int> ended;   // ended from a console event
};

RunEnd runWith(FakeSystem& windows, std::vector<std::wstring> args) {
    args.insert(args.begin(), L"kovastep.exe");
    std::vector<const wchar_t*> argv;
    for (const std::wstring& arg : args) argv.push_back(arg.c_str());
    Console console(windows, FrameStyle::Unicode);
    try {
        return {runWindowsProgram(static_cast<int>(argv.size()), argv.data(), windows, console), std::nullopt};
    } catch (const ProcessEnded& ended) {
        return {std::nullopt, ended.status};
    }
}

const std::string kPressEnter = "\nPress Enter to close this window.\n";

bool asked(const FakeSystem& windows, const std::string& call) {
    return std::find(windows.log.begin(), windows.log.end(), call) != windows.log.end();
}

struct StartCase {
    const char* name;
    StartupInformation startup;
    bool inputIsConsole;
    bool outputIsConsole;
    unsigned long processes;
    bool hasWindow;
    bool prompt;
    bool windowAsked;
};

class StartTest : public ::testing::TestWithParam<StartCase> {};

// wShowWindow counts only with STARTF_USESHOWWINDOW; the window is asked for
// only when nothing else rules a console of its own out.
TEST_P(StartTest, TheClosingPromptOnlyInAConsoleWindowOfItsOwnThatCanBeSeen) {
    const StartCase& c = GetParam();
    FakeSystem windows;
    windows.startup = c.startup;
    windows.inputIsConsole = c.inputIsConsole;
    windows.outputIsConsole = c.outputIsConsole;
    windows.processes = c.processes;
    windows.hasWindow = c.hasWindow;
    windows.typed = {L'\r'};
    windows.commandLineStatus = kExitFailure;
    const RunEnd run = runWith(windows, {});
    EXPECT_EQ(run.status, kExitFailure);
    // Started with nothing dropped, it says how to drop maps before it asks.
    std::string expected;
    if (c.prompt) expected.append("\n").append(dropText(DropText::FirstStart, DropLanguage::English)).append(kPressEnter);
    EXPECT_EQ(windows.shown, expected);
    EXPECT_EQ(asked(windows, "line (Ctrl+C ends 1)"), c.prompt);
    EXPECT_EQ(asked(windows, "window"), c.windowAsked);
}

constexpr unsigned long kUse = kStartfUseShowWindow;

INSTANTIATE_TEST_SUITE_P(
    Starts, StartTest,
    ::testing::ValuesIn(std::vector<StartCase>{
        {"FromExplorer", {kUse, kSwShowNormal}, true, true, 1, true, true, true},
        {"NoShowFlagWithAZeroLeftBehind", {0, kSwHide}, true, true, 1, true, true, true},
        {"OtherFlagsOnly", {0x100, kSwHide}, true, true, 1, true, true, true},
        {"Hidden", {kUse, kSwHide}, true, true, 1, true, false, false},
        {"HiddenAmongOtherFlags", {kUse | 0x100, kSwHide}, true, true, 1, true, false, false},
        {"Maximized", {kUse, kSwShowMaximized}, true, true, 1, true, true, true},
        {"MinimizedStillShown", {kUse, kSwShowMinNoActive}, true, true, 1, true, true, true},
        {"ConsoleWithoutAWindow", {0, 0}, true, true, 1, false, false, true},
        {"CommandPrompt", {0, 0}, true, true, 2, true, false, false},
        {"CountFailed", {0, 0}, true, true, 0, true, false, false},
        {"OutputRedirected", {0, 0}, true, false, 1, true, false, false},
        {"InputRedirected", {0, 0}, false, true, 1, true, false, false},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* name;
    unsigned short language;
    std::string prompt;
};

class ClosingPromptLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ClosingPromptLanguageTest, InTheLanguageOfTheUsersWindows) {
    FakeSystem windows;
    windows.language = GetParam().language;
    windows.typed = {L'\r'};
    runWith(windows, {L"a.alm"});
    EXPECT_EQ(windows.shown, GetParam().prompt);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ClosingPromptLanguageTest,
    ::testing::ValuesIn(std::vector<LanguageCase>{
        {"EnglishUs", kLangEnglishUs, kPressEnter},
        {"Ukrainian", 0x0422, kPressEnter},
        {"Russian", kLangRussian, "\nНажмите Enter, чтобы закрыть это окно.\n"},
        {"RussianMoldova", 0x0819, "\nНажмите Enter, чтобы закрыть это окно.\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClosingPromptTest, WaitsForALineTypedAfterItAndEndsWithTheRunsStatus) {
    FakeSystem windows;
    windows.typed = {L'x', L'\r'};
    windows.commandLineStatus = kExitFailure;
    EXPECT_EQ(runWith(windows, {L"a.alm"}).status, kExitFailure);
    // The prompt, then what was typed before it dropped, then the line read;
    // an interrupt while waiting ends the process with the run's status.
    const std::vector<std::string> expected = {"window", "command line (Ctrl+C stops)", "show", "flush",
                                               "line (Ctrl+C ends 1)"};
    EXPECT_EQ(windows.log, expected);
}

// Started from Explorer with nothing dropped: the usage, then how to drop.
TEST(ClosingPromptTest, ADoubleClickSaysHowToDropMaps) {
    for (const unsigned short language : {kLangEnglishUs, kLangRussian}) {
        FakeSystem windows;
        windows.language = language;
        windows.typed = {L'\r'};
        runWith(windows, {});
        const DropLanguage drop = dropLanguageFor(language);
        std::string expected = "\n";
        expected.append(dropText(DropText::FirstStart, drop)).append("\n");
        expected.append(dropText(DropText::PressEnter, drop)).append("\n");
        EXPECT_EQ(windows.shown, expected);
    }
    // With a map named that is no complete command, the usage alone.
    FakeSystem windows;
    windows.typed = {L'\r'};
    runWith(windows, {L"a.alm"});
    EXPECT_EQ(windows.shown, kPressEnter);
}

// Ctrl+C and Ctrl+Break while the program waits end it with the status it has
// then, 0 as any other.
struct InterruptCase {
    const char* name;
    std::vector<std::variant<wchar_t, ConsoleEvent>> typed;
    MapEnd end;
    int ended;
};

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, EndsTheWaitWithTheStatusOfTheRunSoFar) {
    const InterruptCase& c = GetParam();
    FakeSystem windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.typed = c.typed;
    windows.outcome = {c.end};
    const RunEnd run = runWith(windows, {L"C:\\m\\a.alm"});
    EXPECT_EQ(run.status, std::nullopt);
    EXPECT_EQ(run.ended, c.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Events, InterruptTest,
    ::testing::ValuesIn(std::vector<InterruptCase>{
        {"CtrlCAtTheQuestion", {ConsoleEvent::CtrlC}, MapEnd::Converted, kExitFailure},
        {"CtrlBreakAtTheQuestion", {L'+', ConsoleEvent::CtrlBreak}, MapEnd::Converted, kExitFailure},
        {"CtrlCAtEnterAfterDone", {L'+', L'\r', ConsoleEvent::CtrlC}, MapEnd::Converted, kExitSuccess},
        {"CtrlBreakAtEnterAfterDone", {L'+', L'\r', ConsoleEvent::CtrlBreak}, MapEnd::Converted, kExitSuccess},
        {"CtrlCAtEnterAfterAFailure", {L'+', L'\r', ConsoleEvent::CtrlC}, MapEnd::NotAMap, kExitFailure},
        // The window closed at the question: Windows' own handling.
        {"ClosedAtTheQuestion", {ConsoleEvent::Other}, MapEnd::Converted, kStatusControlCExit},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// While maps are converted, an event stops the run after the map at hand:
// the screen says which maps were made, and the window waits for Enter.
TEST(InterruptTest, WhileConvertingTheRunStopsAfterTheMapAtHand) {
    for (const ConsoleEvent event : {ConsoleEvent::CtrlC, ConsoleEvent::CtrlBreak, ConsoleEvent::Other}) {
        FakeSystem windows;
        windows.names[L"C:\\m"] = DiskEntryKind::Folder;
        windows.folders[L"C:\\m"] = {{L"a.alm", DiskEntryKind::File}, {L"b.alm", DiskEntryKind::File}};
        windows.typed = {L'+', L'\r', L'\r'};
        windows.eventWhileConverting = event;
        const RunEnd run = runWith(windows, {L"C:\\m"});
        EXPECT_EQ(run.status, kExitFailure);
        ASSERT_EQ(windows.conversions.size(), 1u);
        // The map at hand was stopped before its next block: its file goes.
        EXPECT_TRUE(asked(windows, "remove C:\\m\\a1.alm.unfinished"));
        EXPECT_NE(windows.shown.find("\nMaps converted: 0 of 2.\nStopped: the map after a.alm was not started\n"),
                  std::string::npos)
            << windows.shown;
        EXPECT_EQ(windows.closing, event == ConsoleEvent::Other);
        EXPECT_TRUE(windows.interrupts().isAtRest());
    }
}

TEST(DroppedMapsRunTest, InputIsFlushedBeforeTheQuestionAndTheEnterWaitOnly) {
    FakeSystem windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.typed = {L'+', L'\r', L'\r'};
    EXPECT_EQ(runWith(windows, {L"C:\\m\\a.alm"}).status, kExitSuccess);
    std::vector<std::string> calls;
    for (const std::string& call : windows.log) {
        if (call != "show") calls.push_back(call);
    }
    const std::vector<std::string> expected = {"window",
                                               "flush",
                                               "key (Ctrl+C ends 1)",
                                               "key (Ctrl+C ends 1)",
                                               "convert (Ctrl+C stops)",
                                               "rename C:\\m\\a1.alm.unfinished C:\\m\\a1.alm",
                                               "flush",
                                               "line (Ctrl+C ends 0)"};
    EXPECT_EQ(calls, expected);
}

// The line's counts are what the conversion itself counted.
TEST(DroppedMapsRunTest, TheLineSaysWhatTheConversionCounted) {
    FakeSystem windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.typed = {L'-', L'\r', L'\r'};
    std::vector<fixture::Unit> units = fixture::sampleUnits(MapLayout::Layout13);
    units[0].closingMark = false;
    units[5].closingMark = false;
    windows.map = fixture::build(fixture::typicalMap(MapLayout::Layout13, MapStamp{1, 2, 3, 4}, units));
    EXPECT_EQ(runWith(windows, {L"C:\\m\\a.alm"}).status, kExitSuccess);
    // Levels 1, 2, 3, 4, 4, 1, 2, 3, 4 lowered: 7 one down, 2 already at 1.
    EXPECT_NE(windows.shown.find("\nC:\\m\n  a.alm -> a1.alm: 7 monsters one level down, 2 already at level 1,\n"
                                 "    2 unit records without their closing mark\n"),
              std::string::npos)
        << windows.shown;
    // Nothing of the tool's own messages or echo.
    EXPECT_EQ(windows.shown.find("Converting in progress"), std::string::npos);
}

TEST(DroppedMapsRunTest, TheReasonComesFromTheConversionNotTheConsole) {
    FakeSystem windows;
    windows.names[L"C:\\Program Files\\Allods\\a.alm"] = DiskEntryKind::File;
    windows.typed = {L'+', L'\r', L'\r'};
    windows.outcome = {MapEnd::DestinationNotCreated, FileCause::NoPermission};
    EXPECT_EQ(runWith(windows, {L"C:\\Program Files\\Allods\\a.alm"}).status, kExitFailure);
    EXPECT_NE(windows.shown.find("  a.alm: not converted, no permission to write to this folder\n"
                                 "\nMaps converted: 0 of 1.\n\nOnly an administrator may write"),
              std::string::npos)
        << windows.shown;
    ASSERT_EQ(windows.conversions.size(), 1u);
    EXPECT_TRUE(windows.conversions[0].destination == L"C:\\Program Files\\Allods\\a1.alm.unfinished");
}

TEST(DroppedMapsRunTest, ANewNameTakenByAFolderIsNotUsed) {
    FakeSystem windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.names[L"C:\\m\\a1.alm"] = DiskEntryKind::Folder;
    windows.names[L"C:\\m\\a1 (2).alm"] = DiskEntryKind::Device;
    windows.typed = {L'+', L'\r', L'\r'};
    runWith(windows, {L"C:\\m\\a.alm"});
    ASSERT_EQ(windows.conversions.size(), 1u);
    EXPECT_TRUE(windows.conversions[0].destination == L"C:\\m\\a1 (3).alm");
}

struct NamesCase {
    const char* name;
    std::vector<std::wstring> args;
    bool dropped;
};

class DroppedNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(DroppedNamesTest, OnlyExistingFilesAndFoldersAreDroppedMaps) {
    FakeSystem windows;
    windows.names = {{L"C:\\m\\a.alm", DiskEntryKind::File},
                     {L"C:\\m", DiskEntryKind::Folder},
                     {L"COM1", DiskEntryKind::Device},
                     {L"C:\\m\\a.alm:notes", DiskEntryKind::Device}};
    windows.typed = {L'\x1b', L'\r'};
    runWith(windows, GetParam().args);
    EXPECT_EQ(windows.commandLines.empty(), GetParam().dropped);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DroppedNamesTest,
    ::testing::ValuesIn(std::vector<NamesCase>{
        {"AMap", {L"C:\\m\\a.alm"}, true},
        {"AMapAndItsFolder", {L"C:\\m\\a.alm", L"C:\\m"}, true},
        {"ADevice", {L"C:\\m\\a.alm", L"COM1"}, false},
        {"AStream", {L"C:\\m\\a.alm:notes"}, false},
        {"AMissingName", {L"C:\\m\\a.alm", L"C:\\m\\b.alm"}, true},
        {"OnlyMissingNames", {L"C:\\m\\b.alm"}, false},
        {"ACompleteCommand", {L"C:\\m\\a.alm", L"C:\\m", L"+"}, false},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovastep

namespace kovastep {
namespace {


// In a command prompt, Ctrl+C, Ctrl+Break or a closing window during a copy
// stop it before its next block, its new map removed by the run, instead of
// ending the process with a cut map under the new map's name.
TEST(CommandLineInterruptTest, AnEventStopsTheCopyInsteadOfEndingTheProcess) {
    for (const ConsoleEvent event : {ConsoleEvent::CtrlC, ConsoleEvent::CtrlBreak, ConsoleEvent::Other}) {
        FakeSystem windows;
        windows.processes = 2;  // a console shared with the command prompt
        windows.eventWhileConverting = event;
        windows.commandLineStatus = kExitFailure;
        const RunEnd run = runWith(windows, {L"a.alm", L"b.alm", L"+"});
        EXPECT_EQ(run.status, kExitFailure);
        EXPECT_TRUE(windows.commandLineStopped);
        EXPECT_EQ(windows.closing, event == ConsoleEvent::Other);
        EXPECT_TRUE(windows.interrupts().isAtRest());
        EXPECT_EQ(windows.interruptState(), "") << "Windows' own handling after the run";
    }
}

// A closing window's handler waits for the run to come to rest, as long as
// it takes within the seconds Windows gives, and no longer.
TEST(ClosingWindowTest, TheHandlerWaitsForTheRunToComeToRest) {
    ConsoleInterrupts interrupts;
    interrupts.stopBetweenMaps(1);
    unsigned long polls = 0;
    const unsigned long waited = waitUntilAtRest(interrupts, [&](unsigned long) {
        if (++polls == 30) interrupts.atRest();
    });
    EXPECT_EQ(waited, 30 * kRestPollMilliseconds);
    interrupts.stopBetweenMaps(1);
    EXPECT_EQ(waitUntilAtRest(interrupts, [](unsigned long) {}), kRestWaitMilliseconds);
    interrupts.atRest();
    EXPECT_EQ(waitUntilAtRest(interrupts, [](unsigned long) { FAIL() << "no wait at rest"; }), 0u);
}

struct InterruptStateCase {
    const char* name;
    void (*arm)(ConsoleInterrupts&);
    ConsoleEvent event;
    InterruptAction action;
    bool stop;
    int status;
};

class ConsoleInterruptsTest : public ::testing::TestWithParam<InterruptStateCase> {};

// What the handler does, for each state the run can be in when Windows calls it.
TEST_P(ConsoleInterruptsTest, TheHandlerDoesWhatTheRunIsReadyFor) {
    const InterruptStateCase& c = GetParam();
    ConsoleInterrupts interrupts;
    c.arm(interrupts);
    EXPECT_EQ(interrupts.onEvent(c.event), c.action);
    EXPECT_EQ(interrupts.stopRequested(), c.stop);
    if (c.action == InterruptAction::EndProcess) {
        EXPECT_EQ(interrupts.status(), c.status);
    }
}

void unarmed(ConsoleInterrupts&) {}
void waitingAfterSuccess(ConsoleInterrupts& i) { i.endWaitWith(0); }
void waitingAfterFailure(ConsoleInterrupts& i) { i.endWaitWith(1); }
void converting(ConsoleInterrupts& i) { i.stopBetweenMaps(1); }
void disarmedAfterConverting(ConsoleInterrupts& i) {
    i.stopBetweenMaps(1);
    i.disarm();
}

INSTANTIATE_TEST_SUITE_P(
    States, ConsoleInterruptsTest,
    ::testing::ValuesIn(std::vector<InterruptStateCase>{
        {"UnarmedCtrlC", unarmed, ConsoleEvent::CtrlC, InterruptAction::PassOn, false, 0},
        {"UnarmedClose", unarmed, ConsoleEvent::Other, InterruptAction::PassOn, false, 0},
        // A status of 0 is a status like any other.
        {"WaitingCtrlCAfterSuccess", waitingAfterSuccess, ConsoleEvent::CtrlC, InterruptAction::EndProcess, false, 0},
        {"WaitingCtrlBreakAfterFailure", waitingAfterFailure, ConsoleEvent::CtrlBreak, InterruptAction::EndProcess,
         false, 1},
        {"WaitingClose", waitingAfterSuccess, ConsoleEvent::Other, InterruptAction::PassOn, false, 0},
        {"ConvertingCtrlC", converting, ConsoleEvent::CtrlC, InterruptAction::Noted, true, 0},
        {"ConvertingCtrlBreak", converting, ConsoleEvent::CtrlBreak, InterruptAction::Noted, true, 0},
        {"ConvertingClose", converting, ConsoleEvent::Other, InterruptAction::EndWhenAtRest, true, 0},
        {"Disarmed", disarmedAfterConverting, ConsoleEvent::CtrlC, InterruptAction::PassOn, false, 0},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleInterruptsTest, ArmingAgainForgetsAnEarlierStop) {
    ConsoleInterrupts interrupts;
    interrupts.stopBetweenMaps(1);
    interrupts.onEvent(ConsoleEvent::CtrlC);
    interrupts.atRest();
    interrupts.stopBetweenMaps(1);
    EXPECT_FALSE(interrupts.stopRequested());
    EXPECT_FALSE(interrupts.isAtRest());
}

#if defined(_GLIBCXX_HAS_GTHREADS)
// Windows calls the handler on a thread of its own: an event before the run
// is armed is left to Windows, one after it stops the run, which sees it.
TEST(ConsoleInterruptsTest, EventsFromAnotherThread) {
    ConsoleInterrupts interrupts;
    InterruptAction before = InterruptAction::Noted;
    std::thread([&] { before = interrupts.onEvent(ConsoleEvent::CtrlC); }).join();
    EXPECT_EQ(before, InterruptAction::PassOn);
    EXPECT_FALSE(interrupts.stopRequested());

    interrupts.stopBetweenMaps(1);
    std::atomic<bool> ended{false};
    // A closing window: the handler waits for the run to be at rest.
    std::thread handler([&] {
        if (interrupts.onEvent(ConsoleEvent::Other) != InterruptAction::EndWhenAtRest) return;
        while (!interrupts.isAtRest()) std::this_thread::yield();
        ended = true;
    });
    while (!interrupts.stopRequested()) std::this_thread::yield();
    EXPECT_FALSE(ended.load());
    interrupts.atRest();
    handler.join();
    EXPECT_TRUE(ended.load());
}
#endif

}  // namespace
}  // namespace kovastep
