// The system in memory, the one stand-in for Windows in the tests of the drop
// mode and the Windows program's run: start-up information, folders, files
// with their bytes, typed keys and console events, each call logged, and each
// conversion noted with the outcome set for its source (or converted for real
// from the bytes set); and the maps the tests drop.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/path_names.h"
#include "cli/console.h"
#include "core/map_run.h"
#include "drop/drop_session.h"
#include "drop/drop_system.h"
#include "drop/dropped_maps.h"
#include "map_fixture.h"
#include "memory_streams.h"

namespace kovastep::drop_testing {

// A map converted, with what its run counted.
inline MapOutcome converted(const MonsterCounts& monsters) {
    return {MapEnd::Converted, FileCause::Unknown, NewMapFile::Created, monsters};
}

using fixture::Bytes;
using testing::CapturedOutput;
using testing::MemorySource;

// Failures show the names, in ASCII with every other character as "?".
inline std::string ascii(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline const Bytes& sampleMap() {
    static const Bytes bytes = fixture::build(fixture::sampleMap(MapLayout::Layout13));
    return bytes;
}

// What the tool must make of the sample, by the fixture's own model.
inline Bytes sampleConverted(LevelMode mode, MapLayout layout = MapLayout::Layout13) {
    const fixture::MapBlueprint blueprint = fixture::sampleMap(layout);
    return fixture::build(fixture::typicalMap(layout, blueprint.stamp,
                                              fixture::convertedUnits(fixture::sampleUnits(layout), layout, mode)));
}

inline Bytes raisedTwice() {
    const MapLayout layout = MapLayout::Layout13;
    const auto units = fixture::convertedUnits(
        fixture::convertedUnits(fixture::sampleUnits(layout), layout, LevelMode::Raise), layout, LevelMode::Raise);
    return fixture::build(fixture::typicalMap(layout, fixture::sampleMap(layout).stamp, units));
}

inline const Bytes& noUnitsMap() {
    static const Bytes bytes = fixture::build(fixture::withoutSection(fixture::sampleMap(MapLayout::Layout13), 6));
    return bytes;
}

inline Bytes edited(Bytes bytes, std::size_t at) {
    bytes[at] ^= 0x01;
    return bytes;
}

inline Bytes cut(Bytes bytes, std::size_t by) {
    bytes.resize(bytes.size() - by);
    return bytes;
}

inline Bytes grown(Bytes bytes) {
    bytes.push_back(0);
    return bytes;
}


struct Conversion {
    std::wstring source;
    std::wstring destination;
    LevelMode mode;

    friend bool operator==(const Conversion&, const Conversion&) = default;
};

// The tests' own fold: ASCII and the Russian alphabet, as Windows folds them.
inline wchar_t capital(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - L'a' + L'A');
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 0x20);
    if (c == 0x451) return 0x401;
    return c;
}

inline std::wstring capitals(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) out += capital(c);
    return out;
}

// Explorer's order for the tests' names: runs of digits by their value,
// punctuation before letters, letters by their capital.
inline int explorerOrder(std::wstring_view a, std::wstring_view b) {
    const auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    const auto rank = [](wchar_t c) {
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c >= 0x400;
        return letter ? 0x10000 + static_cast<long>(capital(c)) : static_cast<long>(c);
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            unsigned long x = 0, y = 0;
            for (; i < a.size() && digit(a[i]); ++i) x = x * 10 + static_cast<unsigned long>(a[i] - L'0');
            for (; j < b.size() && digit(b[j]); ++j) y = y * 10 + static_cast<unsigned long>(b[j] - L'0');
            if (x != y) return x < y ? -1 : 1;
            continue;
        }
        if (rank(a[i]) != rank(b[j])) return rank(a[i]) < rank(b[j]) ? -1 : 1;
        ++i, ++j;
    }
    return a.size() - i == b.size() - j ? 0 : (a.size() - i < b.size() - j ? -1 : 1);
}

// What Windows ends a process with on Ctrl+C when no handler takes it.
constexpr int kStatusControlCExit = static_cast<int>(0xC000013A);
constexpr unsigned short kLangEnglishUs = 0x0409;

// The process ended, as ExitProcess or Windows' own handling ends it.
struct ProcessEnded {
    int status;
};

// Every call that matters to a test is logged; console text is logged as
// "show" where it is written. Each conversion is noted, makes its destination
// and ends with the outcome listed for its source (Done, with the sample's
// counts, when none is), or is converted for real from `map`. A stop can be
// asked for after a number of conversions, as a Ctrl+C would ask.
class FakeSystem final : public DropSystem, public ConsoleOutput {
public:
    using Key = std::variant<wchar_t, ConsoleEvent>;

    FakeSystem() = default;
    explicit FakeSystem(std::u32string keys) {
        for (char32_t key : keys) typed.push_back(static_cast<wchar_t>(key));
    }

    // How the program was started.
    StartupInformation startup{0, 0};
    bool inputIsConsole = true;
    bool outputIsConsole = true;
    unsigned long processes = 1;
    bool hasWindow = true;
    unsigned short language = kLangEnglishUs;

    // The disk.
    std::map<std::wstring, DiskEntryKind> names;  // as typed; before anything else
    std::map<std::wstring, std::vector<DiskEntry>> folders;
    std::set<std::wstring> otherFiles;  // besides the folders' own, in capitals
    std::map<std::wstring, Bytes> contents;  // by capitals; a file without is empty
    std::map<std::wstring, std::wstring> fullPaths;
    std::map<std::wstring, FileId> ids;  // by capitals; other files have none
    std::map<std::wstring, FileId> exactIds;  // by the path as given, before `ids`: twins by case
    std::set<std::wstring> unreadable;        // files that do not open for reading, in capitals
    std::set<std::wstring> devices;      // names Windows reads as devices, in capitals
    std::vector<std::wstring> programFiles = {L"C:\\Program Files"};
    std::wstring temporary = L"C:\\Temp\\";
    std::vector<std::wstring> removed;
    bool removable = true;
    std::vector<std::pair<std::wstring, std::wstring>> renames;  // from, to
    std::optional<FileCause> renameFails;
    std::size_t existsAsked = 0;

    // Keys typed, each a character or a console event, and how far they are read.
    std::vector<Key> typed;
    std::size_t keysRead = 0;
    unsigned long ticks = 0xFFFFFFF0;  // about to wrap
    unsigned long tick = 30;

    // The maps.
    int commandLineStatus = 0;
    std::vector<std::wstring> commandLines;
    const StopRequest* commandLineStop = nullptr;  // what the last command line run was given
    bool commandLineStopped = false;               // whether it was told to stop
    std::map<std::wstring, MapOutcome> results;
    MapOutcome outcome = converted({6, 3, 0});  // for a source with no result listed
    std::optional<Bytes> map;                   // converted for real, into a memory sink
    std::optional<ConsoleEvent> eventWhileConverting;
    std::vector<Conversion> conversions;
    std::optional<std::size_t> stopAfter;  // conversions, then a stop is asked for
    bool stopWhileConverting = false;      // the stop comes during the next conversion
    const CapturedOutput* screen = nullptr;  // what was shown as each conversion began
    std::vector<std::string> shownAtConversion;

    std::vector<std::string> log;
    std::string shown;
    bool closing = false;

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
        ++existsAsked;
        const auto name = names.find(typedName);
        if (name != names.end()) return name->second;
        if (devices.contains(capitals(nameOf(typedName)))) return DiskEntryKind::Device;
        return existing(typedName) ? DiskEntryKind::File : DiskEntryKind::Missing;
    }
    bool isDeviceName(const std::wstring& path) override {
        const auto name = names.find(path);
        return (name != names.end() && name->second == DiskEntryKind::Device) || devices.contains(capitals(nameOf(path)));
    }
    bool existing(const std::wstring& path) {
        const auto name = names.find(path);
        if (name != names.end()) return name->second != DiskEntryKind::Missing;
        if (otherFiles.contains(capitals(path)) || devices.contains(capitals(nameOf(path)))) return true;
        for (const auto& [folder, entries] : folders) {
            for (const DiskEntry& entry : entries) {
                if (capitals(pathInFolder(folder, entry.name)) == capitals(path)) return true;
            }
        }
        return false;
    }
    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override { return folders[folder]; }
    std::wstring fullPath(const std::wstring& path) override {
        const auto full = fullPaths.find(path);
        return full == fullPaths.end() ? path : full->second;
    }
    std::wstring upperCase(const std::wstring& name) override { return capitals(name); }
    int compareLogically(const std::wstring& a, const std::wstring& b) override { return explorerOrder(a, b); }
    std::wstring temporaryFolder() override { return temporary; }
    std::vector<std::wstring> programFilesFolders() override { return programFiles; }
    std::optional<FileId> fileId(const std::wstring& path) override {
        if (const auto exact = exactIds.find(path); exact != exactIds.end()) return exact->second;
        const auto id = ids.find(capitals(path));
        return id == ids.end() ? std::nullopt : std::optional<FileId>(id->second);
    }
    std::optional<std::uint64_t> fileSize(const std::wstring& path) override {
        if (!existing(path)) return std::nullopt;
        const auto bytes = contents.find(capitals(path));
        return bytes == contents.end() ? 0 : bytes->second.size();
    }
    // The rename the run asks for once a new map is whole: its conversion is
    // then told under the final name, and the file moves there.
    FileStatus renameNewMap(const std::wstring& from, const std::wstring& to) override {
        log.push_back("rename " + ascii(from) + " " + ascii(to));
        renames.push_back({from, to});
        if (renameFails) return FileStatus::failed(*renameFails);
        if (existing(to)) return FileStatus::failed(FileCause::NameTaken);
        for (Conversion& conversion : conversions) {
            if (conversion.destination == from) conversion.destination = to;
        }
        otherFiles.erase(capitals(from));
        otherFiles.insert(capitals(to));
        return FileStatus::done();
    }
    bool removeFile(const std::wstring& path) override {
        log.push_back("remove " + ascii(path));
        removed.push_back(path);
        if (removable) otherFiles.erase(capitals(path));
        return removable;
    }
    unsigned long tickCount() override { return ticks += tick; }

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
    ConsoleInterrupts& interrupts() override { return interrupts_; }

    int commandLine(int argc, const wchar_t* const argv[], Console&, const StopRequest* stop) override {
        commandLineStop = stop;
        std::wstring line;
        for (int i = 1; i < argc; ++i) line += (i > 1 ? L" " : L"") + std::wstring(argv[i]);
        commandLines.push_back(line);
        log.push_back("command line" + interruptState());
        if (eventWhileConverting) event(*eventWhileConverting);
        commandLineStopped = stop && stop->stopRequested();
        return commandLineStatus;
    }
    MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode, Console& console,
                          const MapWatch& watch) override {
        // As CREATE_NEW: nothing of that name is ever written over.
        if (existing(destination)) {
            log.push_back("convert: " + ascii(destination) + " exists");
            return {MapEnd::DestinationNotCreated, FileCause::NameTaken};
        }
        EXPECT_FALSE(interrupts_.stopRequested()) << "a conversion began after a stop";
        conversions.push_back({source, destination, mode});
        log.push_back("convert" + interruptState());
        if (screen) shownAtConversion.push_back(screen->text());
        if (eventWhileConverting) event(*eventWhileConverting);
        const bool stopsNow = stopAfter && conversions.size() == *stopAfter;
        if (stopsNow && stopWhileConverting) interrupts_.onEvent(ConsoleEvent::CtrlC);
        MapOutcome made;
        if (map) {
            made = convertedForReal(*map, mode, console);
        } else if (watch.stop && watch.stop->stopRequested()) {
            made = {MapEnd::Stopped, FileCause::Unknown, NewMapFile::Created};
        } else {
            const auto result = results.find(source);
            made = result == results.end() ? outcome : result->second;
        }
        if (made.newMap == NewMapFile::Created) otherFiles.insert(capitals(destination));
        if (stopsNow && !stopWhileConverting) interrupts_.onEvent(ConsoleEvent::CtrlC);
        return made;
    }
    std::unique_ptr<ByteSource> openMap(const std::wstring& path) override {
        if (!existing(path) || unreadable.contains(capitals(path))) return nullptr;
        const auto bytes = contents.find(capitals(path));
        return std::make_unique<MemorySource>(bytes == contents.end() ? Bytes() : bytes->second);
    }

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

    void write(std::string_view text) override {
        shown += text;
        log.push_back("show");
    }
    void flush() override {}

private:
    std::optional<wchar_t> next() {
        if (keysRead == typed.size()) return std::nullopt;
        const Key key = typed[keysRead++];
        if (const ConsoleEvent* happened = std::get_if<ConsoleEvent>(&key)) {
            event(*happened);
            return next();
        }
        return std::get<wchar_t>(key);
    }

    class Forward final : public NewMapSink {
    public:
        explicit Forward(ByteSink& sink) : sink_(sink) {}
        WriteOutcome write(std::span<const Byte> bytes) override { return sink_.write(bytes); }
        WriteOutcome finish() override { return sink_.finish(); }
        MapOutcome failure() const override { return {MapEnd::DestinationNotWritten}; }

    private:
        ByteSink& sink_;
    };

    static MapOutcome convertedForReal(const Bytes& bytes, LevelMode mode, Console& console) {
        testing::MemorySink sink;
        const MapOutcome made = runMapConversion(
            holdNew<MemorySource>(bytes), mode, [&sink]() -> CreatedDestination { return {holdNew<Forward>(sink)}; },
            console);
        console.message(messageFor(made.end));
        return made;
    }

    ConsoleInterrupts interrupts_;
};

inline DiskEntry file(const wchar_t* name) { return {name, DiskEntryKind::File}; }
inline DiskEntry folder(const wchar_t* name) { return {name, DiskEntryKind::Folder}; }

inline MapOutcome failed(MapEnd end, FileCause cause = FileCause::Unknown, NewMapFile made = NewMapFile::NotCreated) {
    return {end, cause, made};
}

struct Drop {
    std::string screen;
    int status;
};

inline Drop runDrop(FakeSystem& host, const std::vector<DroppedItem>& dropped,
                    DropLanguage language = DropLanguage::English) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    DropSession session(host);
    const int status = runDroppedMaps(dropped, language, session, console);
    return {output.text(), status};
}

inline const std::string kQuestion = "\nRaise (+) or lower (-) every monster's level? Type + or - and press Enter: ";

}  // namespace kovastep::drop_testing
