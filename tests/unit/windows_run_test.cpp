// The Windows program's run, fed through the platform's WindowsConsole what
// real Windows would give: start-up information, a console with or without a
// window, typed keys and console events.
#include "windows_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "base/exit_status.h"
#include "memory_streams.h"

namespace kovastep {
namespace {

using platform::ConsoleEvent;
using platform::DiskEntry;
using platform::DiskEntryKind;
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
    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override { return folders[folder]; }
    std::wstring fullPath(const std::wstring& typedName) override { return typedName; }
    std::wstring upperCase(const std::wstring& name) override { return name; }
    int compareLogically(const std::wstring& a, const std::wstring& b) override { return a.compare(b); }
    std::wstring temporaryFolder() override { return L"C:\\Temp\\"; }
    void flushInput() override { log.push_back("flush"); }
    std::optional<wchar_t> readKey() override {
        log.push_back("key");
        return next();
    }
    bool readLine() override {
        log.push_back("line");
        for (std::optional<wchar_t> key; (key = next());) {
            if (*key == L'\r') return true;
        }
        return false;
    }
    void setInterruptStatus(std::optional<int> status) override {
        interruptStatus_ = status;
        log.push_back(status ? "arm " + std::to_string(*status) : "disarm");
    }

    // The console is told of an event, as while a map is converted.
    void event(ConsoleEvent happened) {
        const std::optional<int> status = platform::interruptExit(happened, interruptStatus_);
        throw ProcessEnded{status ? *status : kStatusControlCExit};
    }

    void write(std::string_view text) override {
        shown += text;
        log.push_back("show");
    }
    void flush() override {}

private:
    std::optional<wchar_t> next() {
        if (next_ == typed.size()) return std::nullopt;
        const auto key = typed[next_++];
        if (const ConsoleEvent* happened = std::get_if<ConsoleEvent>(&key)) event(*happened);
        return std::get<wchar_t>(key);
    }

    std::optional<int> interruptStatus_;
    std::size_t next_ = 0;
};

// The command line gives the status set; each map ends with the verdict set.
class FakeMaps final : public MapCommands {
public:
    explicit FakeMaps(FakeWindows& windows) : windows_(windows) {}

    int commandLineStatus = kExitSuccess;
    MapVerdict verdict{Message::Done};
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
    MapVerdict convertMap(const std::wstring& source, const std::wstring& destination, LevelMode,
                          Console&) override {
        conversions.emplace_back(source, destination);
        windows_.log.push_back("convert");
        if (eventWhileConverting) windows_.event(*eventWhileConverting);
        return verdict;
    }

private:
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
    EXPECT_EQ(windows.shown, c.prompt ? kPressEnter : "");
    EXPECT_EQ(asked(windows, "line"), c.prompt);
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
    runWith(windows, maps, {});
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
    const std::vector<std::string> expected = {"window", "command line", "arm 1", "show", "flush", "line", "disarm"};
    EXPECT_EQ(windows.log, expected);
}

// Ctrl+C and Ctrl+Break while the program waits end it with the status it has
// then; while a map is converted, Windows' own handling ends it.
struct InterruptCase {
    const char* name;
    std::vector<std::variant<wchar_t, ConsoleEvent>> typed;
    std::optional<ConsoleEvent> whileConverting;
    Message verdict;
    int ended;
};

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, EndsTheWaitWithTheStatusOfTheRunSoFar) {
    const InterruptCase& c = GetParam();
    FakeWindows windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.typed = c.typed;
    FakeMaps maps(windows);
    maps.verdict = {c.verdict};
    maps.eventWhileConverting = c.whileConverting;
    const RunEnd run = runWith(windows, maps, {L"C:\\m\\a.alm"});
    EXPECT_EQ(run.status, std::nullopt);
    EXPECT_EQ(run.ended, c.ended);
}

INSTANTIATE_TEST_SUITE_P(
    Events, InterruptTest,
    ::testing::ValuesIn(std::vector<InterruptCase>{
        {"CtrlCAtTheQuestion", {ConsoleEvent::CtrlC}, std::nullopt, Message::Done, kExitFailure},
        {"CtrlBreakAtTheQuestion", {L'+', ConsoleEvent::CtrlBreak}, std::nullopt, Message::Done, kExitFailure},
        {"CtrlCAtEnterAfterDone", {L'+', L'\r', ConsoleEvent::CtrlC}, std::nullopt, Message::Done, kExitSuccess},
        {"CtrlBreakAtEnterAfterDone", {L'+', L'\r', ConsoleEvent::CtrlBreak}, std::nullopt, Message::Done,
         kExitSuccess},
        {"CtrlCAtEnterAfterAFailure", {L'+', L'\r', ConsoleEvent::CtrlC}, std::nullopt, Message::NotAMap,
         kExitFailure},
        {"CtrlCWhileConverting", {L'+', L'\r'}, ConsoleEvent::CtrlC, Message::Done, kStatusControlCExit},
        {"CtrlBreakWhileConverting", {L'+', L'\r'}, ConsoleEvent::CtrlBreak, Message::Done, kStatusControlCExit},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InterruptTest, OtherEventsAreLeftToWindows) {
    EXPECT_EQ(platform::interruptExit(ConsoleEvent::Other, 0), std::nullopt);
    EXPECT_EQ(platform::interruptExit(ConsoleEvent::CtrlC, std::nullopt), std::nullopt);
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
    const std::vector<std::string> expected = {"window", "flush",   "arm 1",   "key",  "disarm", "arm 1",
                                               "key",    "disarm",  "convert", "arm 0", "flush",  "line",
                                               "disarm"};
    EXPECT_EQ(calls, expected);
}

TEST(DroppedMapsRunTest, TheVerdictComesFromTheConversionNotTheConsole) {
    FakeWindows windows;
    windows.names[L"C:\\m\\a.alm"] = DiskEntryKind::File;
    windows.typed = {L'+', L'\r', L'\r'};
    FakeMaps maps(windows);
    maps.verdict = {Message::DestExists, DestinationProblem::FolderNotWritable};
    EXPECT_EQ(runWith(windows, maps, {L"C:\\m\\a.alm"}).status, kExitFailure);
    EXPECT_NE(windows.shown.find("\nC:\\m\\a.almNot converted: the folder cannot be written to: C:\\m\n"),
              std::string::npos)
        << windows.shown;
    ASSERT_EQ(maps.conversions.size(), 1u);
    EXPECT_TRUE(maps.conversions[0].second == L"C:\\m\\a1.alm");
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
