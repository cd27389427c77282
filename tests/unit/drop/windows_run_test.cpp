// The Windows program's run, fed through the platform's WindowsConsole what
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
#include "memory_streams.h"

namespace kovastep {
namespace {

using platform::ConsoleEvent;
using platform::DiskEntry;
using platform::DiskEntryKind;
using platform::InterruptAction;
using platform::StandardStream;
using platform::StartupInformation;

// What Windows ends a process with on Ctrl+C when no handler takes it.
constexpr int kStatusControlCExit = static_cast<int>(0xC000013A);
constexpr unsigned short kSwShowNormal = 1;
constexpr unsigned short kSwShowMaximized = 3;
constexpr unsigned short kSwShowMinNoActive = 7;
constexpr unsigned short kLangEnglishUs = 0x0409;
constexpr unsigned short kLangRussian = 0x0419;

// The process ended, as ExitProcess or Windows' own handling ends it.
struct ProcessEnded {
    int status;
};

// Every call is logged; console text is logged as "show" where it is written.
class FakeWindows final : public platform::WindowsConsole, public ConsoleOutput {
public:
    StartupInformation startup{0, 0};
    bool inputIsConsole = true;
    bool outputIsConsole = true;
    unsigned long processes = 1;
    bool hasWindow = true;
    unsigned short language = kLangEnglishUs;
    std::map<std::wstring, DiskEntryKind> names;
    std::map<std::wstring, std::vector<DiskEntry>> folders;
    // Keys typed, each a character or a console event.
    std::vector<std::variant<wchar_t, ConsoleEvent>> typed;
    std::vector<std::string> log;
    std::string shown;

    StartupInformation startupInformation() override { return startup; }
    bool isConsole(StandardStream stream) override {
        return stream == StandardStream::Input ? inputIsConsole : outputIsConsole;
    }
    unsigned long consoleProcessCount() override { return processes; }
    bool consoleHasWindow() override {
        log.push_back("window");
        return hasWindow;
    }
    unsigned short userInterfaceLanguage() override { return language; }
    DiskEntryKind entryKind(const std::wstring& typedName) override {
        const auto name = names.find(typedName);
        return name == names.end() ? DiskEntryKind::Missing : name->second;
    }
    bool isDeviceName(const std::wstring& typedName) override { return entryKind(typedName) == DiskEntryKind::Device; }
    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override { return folders[folder]; }
    std::wstring fullPath(const std::wstring& typedName) override { return typedName; }
    std::wstring upperCase(const std::wstring& name) override { return name; }
    int compareLogically(const std::wstring& a, const std::wstring& b) override { return a.compare(b); }
    std::wstring temporaryFolder() override { return L"C:\\Temp\\"; }
    void flushInput() override { log.push_back("flush"); }
    std::optional<wchar_t> readKey() override {
        log.push_back("key" + interruptState());
        return next();
    }
    bool readLine() override {
        log.push_back("line" + interruptState());
        for (std::optional<wchar_t> key; (key = next());) {
            if (*key == L'\r') return true;
        }
        return false;
    }
    std::vector<std::wstring> programFilesFolders() override { return {L"C:\\Program Files"}; }
    std::optional<platform::FileId> fileId(const std::wstring&) override { return std::nullopt; }
    std::optional<std::uint64_t> fileSize(const std::wstring&) override { return std::nullopt; }
    bool removeFile(const std::wstring& path) override {
        log.push_back("remove " + std::string(path.begin(), path.end()));
        return true;
    }
    platform::ConsoleInterrupts& interrupts() override { return interrupts_; }
    unsigned long tickCount() override { return ticks += 7; }
    unsigned long ticks = 0xFFFFFFF0;  // about to wrap

    // What Ctrl+C would do now, for the log.
    std::string interruptState() const {
        switch (interrupts_.actionFor(ConsoleEvent::CtrlC)) {
            case InterruptAction::PassOn: return "";
            case InterruptAction::EndProcess: return " (Ctrl+C ends " + std::to_string(interrupts_.status()) + ")";
            case InterruptAction::Noted:
            case InterruptAction::EndWhenAtRest: return " (Ctrl+C stops)";
        }
        return "";
    }

    // The console is told of an event, as Windows tells the handler, and the
    // handler does what the real one does: the process ends, or goes on;
    // a closed window ends it once the run is at rest.
    void event(ConsoleEvent happened) {
        switch (interrupts_.onEvent(happened)) {
            case InterruptAction::PassOn: throw ProcessEnded{kStatusControlCExit};
            case InterruptAction::EndProcess: throw ProcessEnded{interrupts_.status()};
            case InterruptAction::Noted: log.push_back("noted"); return;
            case InterruptAction::EndWhenAtRest: closing = true; log.push_back("closing"); return;
        }
    }
    bool closing = false;

    void write(std::string_view text) override {
        shown += text;
        log.push_back("show");
    }
    void flush() override {}

private:
    std::optional<wchar_t> next() {
        if (next_ == typed.size()) return std::nullopt;
        const auto key = typed[next_++];
        if (const ConsoleEvent* happened = std::get_if<ConsoleEvent>(&key)) {
            event(*happened);
            return next();
        }
        return std::get<wchar_t>(key);
    }

    platform::ConsoleInterrupts interrupts_;
    std::size_t next_ = 0;
};

// The command line gives the status set; each map ends with the outcome set,
// or is converted by the core itself from the map set.
class FakeMaps final : public MapConverter {
public:
    explicit FakeMaps(FakeWindows& windows) : windows_(windows) {}

    int commandLineStatus = kExitSuccess;
    MapOutcome outcome{MapEnd::Converted};
    std::optional<std::vector<Byte>> map;  // converted for real, into a memory sink
    std::optional<ConsoleEvent> eventWhileConverting;
    std::vector<std::wstring> commandLines;
    std::vector<std::pair<std::wstring, std::wstring>> conversions;

    int commandLine(int argc, const wchar_t* const argv[], Console&) override {
        std::wstring line;
        for (int i = 1; i < argc; ++i) line += (i > 1 ? L" " : L"") + std::wstring(argv[i]);
        commandLines.push_back(line);
        windows_.log.push_back("command line");
        return commandLineStatus;
    }
    MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode,
                          Console& console, const MapWatch& watch) override {
        conversions.emplace_back(source, destination);
        windows_.log.push_back("convert" + windows_.interruptState());
        if (eventWhileConverting) windows_.event(*eventWhileConverting);
        if (!map) {
            if (watch.stop && watch.stop->stopRequested()) {
                return {MapEnd::Stopped, FileCause::Unknown, NewMapFile::Created};
            }
            return outcome;
        }
        testing::MemorySink sink;
        const MapOutcome made = runMapConversion(
            holdNew<testing::MemorySource>(*map), mode,
            [&sink]() -> CreatedDestination { return {holdNew<Forward>(sink)}; }, console);
        console.message(messageFor(made.end));
        return made;
    }
    std::unique_ptr<ByteSource> openMap(const std::wstring&) override { return nullptr; }

private:
    class Forward final : public NewMapSink {
    public:
        explicit Forward(ByteSink& sink) : sink_(sink) {}
        WriteOutcome write(std::span<const Byte> bytes) override { return sink_.write(bytes); }
        WriteOutcome finish() override { return sink_.finish(); }
        MapOutcome failure() const override { return {MapEnd::DestinationNotWritten}; }

    private:
        ByteSink& sink_;
    };

    FakeWindows& windows_;
};

struct RunEnd {
    std::optional<int> status;  // returned
    std::optional<int> ended;   // ended from a console event
};

RunEnd runWith(FakeWindows& windows, FakeMaps& maps, std::vector<std::wstring> args) {
    args.insert(args.begin(), L"kovastep.exe");
    std::vector<const wchar_t*> argv;
    for (const std::wstring& arg : args) argv.push_back(arg.c_str());
    Console console(windows, FrameStyle::Unicode);
    try {
        return {runWindowsProgram(static_cast<int>(argv.size()), argv.data(), windows, maps, console), std::nullopt};
    } catch (const ProcessEnded& ended) {
        return {std::nullopt, ended.status};
    }
}

const std::string kPressEnter = "\nPress Enter to close this window.\n";

bool asked(const FakeWindows& windows, const std::string& call) {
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
    FakeWindows windows;
    windows.startup = c.startup;
    windows.inputIsConsole = c.inputIsConsole;
    windows.outputIsConsole = c.outputIsConsole;
    windows.processes = c.processes;
    windows.hasWindow = c.hasWindow;
    windows.typed = {L'\r'};
    FakeMaps maps(windows);
    maps.commandLineStatus = kExitFailure;
    const RunEnd run = runWith(windows, maps, {});
    EXPECT_EQ(run.status, kExitFailure);
    // Started with nothing dropped, it says how to drop maps before it asks.
    std::string expected;
    if (c.prompt) expected.append("\n").append(dropText(DropText::FirstStart, DropLanguage::English)).append(kPressEnter);
    EXPECT_EQ(windows.shown, expected);
    EXPECT_EQ(asked(windows, "line (Ctrl+C ends 1)"), c.prompt);
    EXPECT_EQ(asked(windows, "window"), c.windowAsked);
}

constexpr unsigned long kUse = platform::kStartfUseShowWindow;

INSTANTIATE_TEST_SUITE_P(
    Starts, StartTest,
    ::testing::ValuesIn(std::vector<StartCase>{
        {"FromExplorer", {kUse, kSwShowNormal}, true, true, 1, true, true, true},
        {"NoShowFlagWithAZeroLeftBehind", {0, platform::kSwHide}, true, true, 1, true, true, true},
        {"OtherFlagsOnly", {0x100, platform::kSwHide}, true, true, 1, true, true, true},
        {"Hidden", {kUse, platform::kSwHide}, true, true, 1, true, false, false},
        {"HiddenAmongOtherFlags", {kUse | 0x100, platform::kSwHide}, true, true, 1, true, false, false},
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
    FakeWindows windows;
    windows.language = GetParam().language;
    windows.typed = {L'\r'};
    FakeMaps maps(windows);
    runWith(windows, maps, {L"a.alm"});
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
    FakeWindows windows;
    windows.typed = {L'x', L'\r'};
    FakeMaps maps(windows);
    maps.commandLineStatus = kExitFailure;
    EXPECT_EQ(runWith(windows, maps, {L"a.alm"}).status, kExitFailure);
    // The prompt, then what was typed before it dropped, then the line read;
    // an interrupt while waiting ends the process with the run's status.
    const std::vector<std::string> expected = {"window", "command line", "show", "flush", "line (Ctrl+C ends 1)"};
    EXPECT_EQ(windows.log, expected);
}

// Started from Explorer with nothing dropped: the usage, then how to drop.
TEST(ClosingPromptTest, ADoubleClickSaysHowToDropMaps) {
    for (const unsigned short language : {kLangEnglishUs, kLangRussian}) {
        FakeWindows windows;
        windows.language = language;
        windows.typed = {L'\r'};
        FakeMaps maps(windows);
        runWith(windows, maps, {});
        const DropLanguage drop = dropLanguageFor(language);
        std::string expected = "\n";
        expected.append(dropText(DropText::FirstStart, drop)).append("\n");
        expected.append(dropText(DropText::PressEnter, drop)).append("\n");
        EXPECT_EQ(windows.shown, expected);
    }
    // With a map named that is no complete command, the usage alone.
    FakeWindows windows;
    windows.typed = {L'\r'};
    FakeMaps maps(windows);
    runWith(windows, maps, {L"a.alm"});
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
    FakeWindows windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.typed = c.typed;
    FakeMaps maps(windows);
    maps.outcome = {c.end};
    const RunEnd run = runWith(windows, maps, {L"C:\\m\\a.alm"});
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
        FakeWindows windows;
        windows.names[L"C:\\m"] = DiskEntryKind::Folder;
        windows.folders[L"C:\\m"] = {{L"a.alm", DiskEntryKind::File}, {L"b.alm", DiskEntryKind::File}};
        windows.typed = {L'+', L'\r', L'\r'};
        FakeMaps maps(windows);
        maps.eventWhileConverting = event;
        const RunEnd run = runWith(windows, maps, {L"C:\\m"});
        EXPECT_EQ(run.status, kExitFailure);
        ASSERT_EQ(maps.conversions.size(), 1u);
        // The map at hand was stopped before its next block: its file goes.
        EXPECT_TRUE(asked(windows, "remove C:\\m\\a1.alm"));
        EXPECT_NE(windows.shown.find("\nMaps converted: 0 of 2.\nStopped: the map after a.alm was not converted\n"),
                  std::string::npos)
            << windows.shown;
        EXPECT_EQ(windows.closing, event == ConsoleEvent::Other);
        EXPECT_TRUE(windows.interrupts().isAtRest());
    }
}

TEST(DroppedMapsRunTest, InputIsFlushedBeforeTheQuestionAndTheEnterWaitOnly) {
    FakeWindows windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.typed = {L'+', L'\r', L'\r'};
    FakeMaps maps(windows);
    EXPECT_EQ(runWith(windows, maps, {L"C:\\m\\a.alm"}).status, kExitSuccess);
    std::vector<std::string> calls;
    for (const std::string& call : windows.log) {
        if (call != "show") calls.push_back(call);
    }
    const std::vector<std::string> expected = {"window",
                                               "flush",
                                               "key (Ctrl+C ends 1)",
                                               "key (Ctrl+C ends 1)",
                                               "convert (Ctrl+C stops)",
                                               "flush",
                                               "line (Ctrl+C ends 0)"};
    EXPECT_EQ(calls, expected);
}

// The line's counts are what the conversion itself counted.
TEST(DroppedMapsRunTest, TheLineSaysWhatTheConversionCounted) {
    FakeWindows windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.typed = {L'-', L'\r', L'\r'};
    FakeMaps maps(windows);
    std::vector<fixture::Unit> units = fixture::sampleUnits(MapLayout::Layout13);
    units[0].closingMark = false;
    units[5].closingMark = false;
    maps.map = fixture::build(fixture::typicalMap(MapLayout::Layout13, MapStamp{1, 2, 3, 4}, units));
    EXPECT_EQ(runWith(windows, maps, {L"C:\\m\\a.alm"}).status, kExitSuccess);
    // Levels 1, 2, 3, 4, 4, 1, 2, 3, 4 lowered: 7 one down, 2 already at 1.
    EXPECT_NE(windows.shown.find("\nC:\\m\n  a.alm -> a1.alm: 7 monsters one level down, 2 already at level 1,\n"
                                 "    2 unit records cut short (no closing mark)\n"),
              std::string::npos)
        << windows.shown;
    // Nothing of the tool's own messages or echo.
    EXPECT_EQ(windows.shown.find("Converting in progress"), std::string::npos);
}

TEST(DroppedMapsRunTest, TheReasonComesFromTheConversionNotTheConsole) {
    FakeWindows windows;
    windows.names[L"C:\\Program Files\\Allods\\a.alm"] = DiskEntryKind::File;
    windows.typed = {L'+', L'\r', L'\r'};
    FakeMaps maps(windows);
    maps.outcome = {MapEnd::DestinationNotCreated, FileCause::NoPermission};
    EXPECT_EQ(runWith(windows, maps, {L"C:\\Program Files\\Allods\\a.alm"}).status, kExitFailure);
    EXPECT_NE(windows.shown.find("  a.alm: not converted, no permission to write to this folder\n"
                                 "\nMaps converted: 0 of 1.\n\nOnly an administrator may write"),
              std::string::npos)
        << windows.shown;
    ASSERT_EQ(maps.conversions.size(), 1u);
    EXPECT_TRUE(maps.conversions[0].second == L"C:\\Program Files\\Allods\\a1.alm");
}

TEST(DroppedMapsRunTest, ANewNameTakenByAFolderIsNotUsed) {
    FakeWindows windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.names[L"C:\\m\\a1.alm"] = DiskEntryKind::Folder;
    windows.names[L"C:\\m\\a1 (2).alm"] = DiskEntryKind::Device;
    windows.typed = {L'+', L'\r', L'\r'};
    FakeMaps maps(windows);
    runWith(windows, maps, {L"C:\\m\\a.alm"});
    ASSERT_EQ(maps.conversions.size(), 1u);
    EXPECT_TRUE(maps.conversions[0].second == L"C:\\m\\a1 (3).alm");
}

struct NamesCase {
    const char* name;
    std::vector<std::wstring> args;
    bool dropped;
};

class DroppedNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(DroppedNamesTest, OnlyExistingFilesAndFoldersAreDroppedMaps) {
    FakeWindows windows;
    windows.names = {{L"C:\\m\\a.alm", DiskEntryKind::File},
                     {L"C:\\m", DiskEntryKind::Folder},
                     {L"COM1", DiskEntryKind::Device},
                     {L"C:\\m\\a.alm:notes", DiskEntryKind::Device}};
    windows.typed = {L'\x1b', L'\r'};
    FakeMaps maps(windows);
    runWith(windows, maps, GetParam().args);
    EXPECT_EQ(maps.commandLines.empty(), GetParam().dropped);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DroppedNamesTest,
    ::testing::ValuesIn(std::vector<NamesCase>{
        {"AMap", {L"C:\\m\\a.alm"}, true},
        {"AMapAndItsFolder", {L"C:\\m\\a.alm", L"C:\\m"}, true},
        {"ADevice", {L"C:\\m\\a.alm", L"COM1"}, false},
        {"AStream", {L"C:\\m\\a.alm:notes"}, false},
        {"AMissingName", {L"C:\\m\\a.alm", L"C:\\m\\b.alm"}, false},
        {"ACompleteCommand", {L"C:\\m\\a.alm", L"C:\\m", L"+"}, false},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovastep

namespace kovastep {
namespace {

using platform::ConsoleInterrupts;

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
