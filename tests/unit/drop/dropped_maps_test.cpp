// The drop mode over a host that holds folders, files and typed keys in
// memory: what it lists, how it names new maps, which maps it leaves out as
// earlier results, and the one line it shows for each map.
#include "drop/dropped_maps.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "core/earlier_results.h"
#include "map_fixture.h"
#include "memory_streams.h"

namespace kovastep {
namespace {

using fixture::Bytes;
using testing::CapturedOutput;
using testing::MemorySource;

// Failures show the names, in ASCII with every other character as "?".
std::string ascii(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// ---- Names -------------------------------------------------------------

struct NameCase {
    const char* name;
    std::wstring map;
    std::wstring converted;
};

class ConvertedNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ConvertedNameTest, StemThenOneThenTheMapsOwnExtension) {
    EXPECT_EQ(ascii(convertedMapName(GetParam().map)), ascii(GetParam().converted));
    EXPECT_TRUE(convertedMapName(GetParam().map) == GetParam().converted);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ConvertedNameTest,
    ::testing::ValuesIn(std::vector<NameCase>{
        {"Sample", L"shallow.alm", L"shallow1.alm"},
        {"InAFolder", L"C:\\maps\\castle.alm", L"C:\\maps\\castle1.alm"},
        {"ExtensionCaseKept", L"D:\\CASTLE.ALM", L"D:\\CASTLE1.ALM"},
        {"OtherExtensionKept", L"C:\\maps\\castle.map", L"C:\\maps\\castle1.map"},
        {"NoExtension", L"C:\\maps\\castle", L"C:\\maps\\castle1.alm"},
        {"EndsInADot", L"C:\\maps\\castle.", L"C:\\maps\\castle1.alm"},
        {"DotsInTheStem", L"C:\\maps\\my.old.castle.alm", L"C:\\maps\\my.old.castle1.alm"},
        {"DotInTheFolderOnly", L"C:\\my.maps\\castle", L"C:\\my.maps\\castle1.alm"},
        {"OnlyAnExtension", L"C:\\maps\\.alm", L"C:\\maps\\map1.alm"},
        {"ForwardSlashes", L"C:/my.maps/castle", L"C:/my.maps/castle1.alm"},
        {"DriveRelative", L"C:castle.alm", L"C:castle1.alm"},
        {"Cyrillic", L"C:\\\u041A\u0430\u0440\u0442\u044B\\\u0417\u0430\u043C\u043E\u043A.alm",
         L"C:\\\u041A\u0430\u0440\u0442\u044B\\\u0417\u0430\u043C\u043E\u043A1.alm"},
        {"Share", L"\\\\server\\maps\\castle.alm", L"\\\\server\\maps\\castle1.alm"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathInFolderTest, OneSeparatorBetween) {
    EXPECT_TRUE(pathInFolder(L"C:\\maps", L"a.alm") == L"C:\\maps\\a.alm");
    EXPECT_TRUE(pathInFolder(L"C:\\", L"a.alm") == L"C:\\a.alm");
}

TEST(Utf8OfTest, NamesOfAnyCharacter) {
    EXPECT_EQ(utf8Of(L"C:\\\u0417\u0430\u043C\u043E\u043A.alm"), "C:\\\u0417\u0430\u043C\u043E\u043A.alm");
    EXPECT_EQ(utf8Of(std::wstring(L"\u30DE\u30C3\u30D7")), "\u30DE\u30C3\u30D7");
    if constexpr (sizeof(wchar_t) == 2) {
        const wchar_t pair[] = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDDFA), 0};
        EXPECT_EQ(utf8Of(pair), "\U0001F5FA");
        const wchar_t half[] = {L'a', static_cast<wchar_t>(0xD83D), L'b', 0};
        EXPECT_EQ(utf8Of(half), "a\uFFFDb");
    }
}

TEST(TwinMapNameTest, NumberBeforeTheExtension) {
    EXPECT_TRUE(twinMapName(L"C:\\maps\\castle1.alm", 2) == L"C:\\maps\\castle1 (2).alm");
    EXPECT_TRUE(twinMapName(L"C:\\my.maps\\castle1", 13) == L"C:\\my.maps\\castle1 (13)");
    EXPECT_TRUE(twinMapName(L"C:\\maps\\old.castle1.ALM", 3) == L"C:\\maps\\old.castle1 (3).ALM");
    // A name that is only an extension has no stem to put the number after.
    EXPECT_TRUE(twinMapName(L"C:\\maps\\.alm", 2) == L"C:\\maps\\.alm (2)");
}

TEST(UntwinnedNameTest, OnlyTheNumbersATwinGets) {
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"C:\\m\\castle1 (2).alm", L"C:\\m\\castle1.alm"},
        {L"C:\\m\\castle1 (13).ALM", L"C:\\m\\castle1.ALM"},
        {L"C:\\m\\castle1.alm", L"C:\\m\\castle1.alm"},
        {L"C:\\m\\castle1 (1).alm", L"C:\\m\\castle1 (1).alm"},    // never given
        {L"C:\\m\\castle1 (02).alm", L"C:\\m\\castle1 (02).alm"},  // never given
        {L"C:\\m\\castle1 ().alm", L"C:\\m\\castle1 ().alm"},
        {L"C:\\m\\castle1(2).alm", L"C:\\m\\castle1(2).alm"},
        {L"C:\\m (2)\\castle.alm", L"C:\\m (2)\\castle.alm"},  // the folder is not the name
    };
    for (const auto& [path, untwinned] : cases) {
        EXPECT_EQ(ascii(untwinnedName(path)), ascii(untwinned)) << ascii(path);
    }
}

TEST(FolderOfTest, WithoutTheLastSeparatorButARootKeepsIts) {
    EXPECT_TRUE(folderOf(L"C:\\maps\\castle.alm") == L"C:\\maps");
    EXPECT_TRUE(folderOf(L"C:\\castle.alm") == L"C:\\");
    EXPECT_TRUE(folderOf(L"\\\\server\\maps\\castle.alm") == L"\\\\server\\maps");
    EXPECT_TRUE(nameOf(L"C:\\maps\\castle.alm") == L"castle.alm");
}

// ---- The answer --------------------------------------------------------

struct AnswerCase {
    const char* name;
    std::u32string keys;
    Answer answer;
    std::string echo;
};

class AnswerLineTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerLineTest, OnlyAPlusOrMinusLineChooses) {
    const AnswerCase& c = GetParam();
    AnswerLine line;
    std::string echo;
    std::optional<Answer> answer;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        ASSERT_FALSE(answer.has_value()) << "the answer came before key " << i;
        const AnswerLine::Step step = line.key(c.keys[i]);
        echo += step.echo;
        answer = step.answer;
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.answer);
    EXPECT_EQ(echo, c.echo);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnswerLineTest,
    ::testing::ValuesIn(std::vector<AnswerCase>{
        {"Plus", U"+\r", Answer::Raise, "+\n"},
        {"Minus", U"-\r", Answer::Lower, "-\n"},
        {"SpacesAround", U" + \r", Answer::Raise, " + \n"},
        {"Escape", U"+\x1b", Answer::Cancel, "+\n"},
        {"CtrlZ", U"\x1a", Answer::Cancel, "\n"},
        {"EmptyLine", U"\r", Answer::Cancel, "\n"},
        {"OnlySpaces", U"  \r", Answer::Cancel, "  \n"},
        {"OtherText", U"yes\r", Answer::AskAgain, "yes\n"},
        {"TwoSigns", U"++\r", Answer::AskAgain, "++\n"},
        {"PlusWithMore", U"+1\r", Answer::AskAgain, "+1\n"},
        {"Backspace", U"x\b+\r", Answer::Raise, "x\b \b+\n"},
        {"BackspaceOnEmptyLine", U"\b-\r", Answer::Lower, "-\n"},
        {"BackspaceOverSign", U"+\b-\r", Answer::Lower, "+\b \b-\n"},
        {"OtherControlKeysIgnored", U"\t\x01+\r", Answer::Raise, "+\n"},
        {"Cyrillic", U"\u0434\r", Answer::AskAgain, "\u0434\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Outcomes from verdicts --------------------------------------------

struct OutcomeCase {
    const char* name;
    MapVerdict verdict;
    MapOutcome outcome;
};

class MapOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// The tool says "Destination file already exists." for any destination that
// cannot be made and "No source file found." for any source that cannot be
// opened; the drop mode says why.
TEST_P(MapOutcomeTest, TheCauseTheSystemGave) { EXPECT_EQ(outcomeOf(GetParam().verdict), GetParam().outcome); }

INSTANTIATE_TEST_SUITE_P(
    Verdicts, MapOutcomeTest,
    ::testing::ValuesIn(std::vector<OutcomeCase>{
        {"Done", {Message::Done}, MapOutcome::Converted},
        {"NoChanges", {Message::NoChanges}, MapOutcome::CopiedUnchanged},
        {"NotAMap", {Message::NotAMap}, MapOutcome::NotAMap},
        {"Gone", {Message::NoSource, DestinationProblem::None, SourceProblem::Missing}, MapOutcome::MapGone},
        {"InUse", {Message::NoSource, DestinationProblem::None, SourceProblem::InUse}, MapOutcome::MapInUse},
        {"NoAccess", {Message::NoSource, DestinationProblem::None, SourceProblem::NoAccess},
         MapOutcome::MapNotReadable},
        {"OtherOpen", {Message::NoSource, DestinationProblem::None, SourceProblem::Other}, MapOutcome::MapCanNotOpen},
        {"CanNotRead", {Message::CanNotRead}, MapOutcome::CanNotRead},
        {"Taken", {Message::DestExists, DestinationProblem::Exists}, MapOutcome::NameTaken},
        {"NotWritable", {Message::DestExists, DestinationProblem::FolderNotWritable}, MapOutcome::FolderNotWritable},
        {"FullAtCreate", {Message::DestExists, DestinationProblem::DiskFull}, MapOutcome::DiskFull},
        {"FolderGone", {Message::DestExists, DestinationProblem::FolderMissing}, MapOutcome::FolderMissing},
        {"OtherAtCreate", {Message::DestExists, DestinationProblem::Other}, MapOutcome::CanNotCreate},
        {"FullWhileWriting", {Message::CanNotWrite, DestinationProblem::DiskFull}, MapOutcome::DiskFull},
        {"StoppedWhileWriting", {Message::CanNotWrite, DestinationProblem::Interrupted}, MapOutcome::Stopped},
        {"OtherWhileWriting", {Message::CanNotWrite, DestinationProblem::Other}, MapOutcome::WriteFailed},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProblemFromErrnoTest, WhatTheSystemSaid) {
    EXPECT_EQ(destinationProblemFor(EEXIST), DestinationProblem::Exists);
    EXPECT_EQ(destinationProblemFor(EACCES), DestinationProblem::FolderNotWritable);
    EXPECT_EQ(destinationProblemFor(EROFS), DestinationProblem::FolderNotWritable);
    EXPECT_EQ(destinationProblemFor(ENOSPC), DestinationProblem::DiskFull);
    EXPECT_EQ(destinationProblemFor(ENOENT), DestinationProblem::FolderMissing);
    EXPECT_EQ(destinationProblemFor(EIO), DestinationProblem::Other);
    EXPECT_EQ(sourceProblemFor(ENOENT), SourceProblem::Missing);
    EXPECT_EQ(sourceProblemFor(EBUSY), SourceProblem::InUse);
    EXPECT_EQ(sourceProblemFor(EACCES), SourceProblem::NoAccess);
    EXPECT_EQ(sourceProblemFor(EIO), SourceProblem::Other);
}

// ---- Earlier results ---------------------------------------------------

const Bytes& sampleMap() {
    static const Bytes bytes = fixture::build(fixture::sampleMap(MapLayout::Layout13));
    return bytes;
}

// What the tool must make of the sample, by the fixture's own model.
Bytes sampleConverted(LevelMode mode, MapLayout layout = MapLayout::Layout13) {
    const fixture::MapBlueprint blueprint = fixture::sampleMap(layout);
    return fixture::build(fixture::typicalMap(layout, blueprint.stamp,
                                              fixture::convertedUnits(fixture::sampleUnits(layout), layout, mode)));
}

Bytes raisedTwice() {
    const MapLayout layout = MapLayout::Layout13;
    const auto units = fixture::convertedUnits(
        fixture::convertedUnits(fixture::sampleUnits(layout), layout, LevelMode::Raise), layout, LevelMode::Raise);
    return fixture::build(fixture::typicalMap(layout, fixture::sampleMap(layout).stamp, units));
}

const Bytes& noUnitsMap() {
    static const Bytes bytes = fixture::build(fixture::withoutSection(fixture::sampleMap(MapLayout::Layout13), 6));
    return bytes;
}

struct ConversionOfCase {
    const char* name;
    Bytes candidate;
    Bytes source;
    bool conversion;
};

class IsConversionOfTest : public ::testing::TestWithParam<ConversionOfCase> {};

TEST_P(IsConversionOfTest, ByteForByteWhatTheToolMakesOfTheSource) {
    MemorySource candidate(GetParam().candidate);
    MemorySource source(GetParam().source);
    EXPECT_EQ(isConversionOf(candidate, source), GetParam().conversion);
}

Bytes edited(Bytes bytes, std::size_t at) {
    bytes[at] ^= 0x01;
    return bytes;
}

Bytes cut(Bytes bytes, std::size_t by) {
    bytes.resize(bytes.size() - by);
    return bytes;
}

Bytes grown(Bytes bytes) {
    bytes.push_back(0);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, IsConversionOfTest,
    ::testing::ValuesIn(std::vector<ConversionOfCase>{
        {"Raised", sampleConverted(LevelMode::Raise), sampleMap(), true},
        {"Lowered", sampleConverted(LevelMode::Lower), sampleMap(), true},
        {"Layout10", sampleConverted(LevelMode::Raise, MapLayout::Layout10),
         fixture::build(fixture::sampleMap(MapLayout::Layout10)), true},
        {"CopiedWithoutAUnitsSection", noUnitsMap(), noUnitsMap(), true},
        {"RaisedTwiceIsNotOfTheOriginal", raisedTwice(), sampleMap(), false},
        {"RaisedTwiceIsOfTheRaised", raisedTwice(), sampleConverted(LevelMode::Raise), true},
        // A map once made and then edited in the map editor is a map again.
        {"EditedAtItsEnd", edited(sampleConverted(LevelMode::Raise), sampleMap().size() - 1), sampleMap(), false},
        {"EditedAtItsStart", edited(sampleConverted(LevelMode::Raise), 30), sampleMap(), false},
        {"CutShort", cut(sampleConverted(LevelMode::Raise), 1), sampleMap(), false},
        {"Longer", grown(sampleConverted(LevelMode::Raise)), sampleMap(), false},
        // With monsters, a copy is no conversion; the source itself is not.
        {"TheSourceItself", sampleMap(), sampleMap(), false},
        {"SourceNotAMap", Bytes(64, 0x20), Bytes(64, 0x20), false},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The run -------------------------------------------------------------

struct Conversion {
    std::wstring source;
    std::wstring destination;
    LevelMode mode;

    friend bool operator==(const Conversion&, const Conversion&) = default;
};

// The tests' own fold: ASCII and the Russian alphabet, as Windows folds them.
wchar_t capital(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - L'a' + L'A');
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 0x20);
    if (c == 0x451) return 0x401;
    return c;
}

std::wstring capitals(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) out += capital(c);
    return out;
}

// Explorer's order for the tests' names: runs of digits by their value,
// punctuation before letters, letters by their capital.
int explorerOrder(std::wstring_view a, std::wstring_view b) {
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

// Folders, files on disk and keys given; each conversion is noted, makes its
// destination, and ends with the result listed for its source (Done, with
// the sample's counts, when none is). A stop can be asked for after a
// number of conversions.
class FakeHost final : public DropHost {
public:
    explicit FakeHost(std::u32string keys) : keys_(std::move(keys)) {}

    std::map<std::wstring, std::vector<DiskEntry>> folders;
    std::set<std::wstring> otherFiles;  // besides the folders' own, in capitals
    std::map<std::wstring, Bytes> contents;  // by capitals; a file without is empty
    std::map<std::wstring, std::wstring> fullPaths;
    std::map<std::wstring, FileId> ids;  // by capitals; other files have none
    std::map<std::wstring, MapResult> results;
    std::vector<std::wstring> programFiles;
    std::wstring temporary;
    std::vector<Conversion> conversions;
    std::vector<std::wstring> removed;
    bool removable = true;
    std::size_t keysRead = 0;
    std::optional<std::size_t> stopAfter;  // conversions, then a stop is asked for
    bool stopWhileConverting = false;      // the stop comes during the next conversion
    std::vector<std::string> log;

    std::set<std::wstring> devices;  // names Windows reads as devices, in capitals
    std::size_t existsAsked = 0;

    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override { return folders[folder]; }
    std::wstring fullPath(const std::wstring& path) override {
        const auto full = fullPaths.find(path);
        return full == fullPaths.end() ? path : full->second;
    }
    bool isDeviceName(const std::wstring& path) override { return devices.contains(capitals(nameOf(path))); }
    bool exists(const std::wstring& path) override {
        ++existsAsked;
        return existing(path);
    }
    bool existing(const std::wstring& path) {
        if (otherFiles.contains(capitals(path)) || isDeviceName(path)) return true;
        for (const auto& [folder, entries] : folders) {
            for (const DiskEntry& entry : entries) {
                if (capitals(pathInFolder(folder, entry.name)) == capitals(path)) return true;
            }
        }
        return false;
    }
    std::wstring sameNameKey(const std::wstring& fullPath) override { return capitals(fullPath); }
    int compareNames(const std::wstring& a, const std::wstring& b) override { return explorerOrder(a, b); }
    std::wstring temporaryFolder() override { return temporary; }
    std::vector<std::wstring> programFilesFolders() override { return programFiles; }
    std::optional<FileId> fileId(const std::wstring& path) override {
        const auto id = ids.find(capitals(path));
        return id == ids.end() ? std::nullopt : std::optional<FileId>(id->second);
    }
    std::optional<std::uint64_t> fileSize(const std::wstring& path) override {
        if (!existing(path)) return std::nullopt;
        const auto bytes = contents.find(capitals(path));
        return bytes == contents.end() ? 0 : bytes->second.size();
    }
    std::unique_ptr<ByteSource> openMap(const std::wstring& path) override {
        if (!existing(path)) return nullptr;
        const auto bytes = contents.find(capitals(path));
        return std::make_unique<MemorySource>(bytes == contents.end() ? Bytes() : bytes->second);
    }
    bool removeFile(const std::wstring& path) override {
        removed.push_back(path);
        if (removable) otherFiles.erase(capitals(path));
        return removable;
    }
    std::optional<char32_t> readKey() override {
        if (keysRead == keys_.size()) return std::nullopt;
        return keys_[keysRead++];
    }
    std::uint64_t milliseconds() override { return clock += tick; }
    std::uint64_t clock = 0;
    std::uint64_t tick = 30;
    const CapturedOutput* screen = nullptr;  // what was shown as each conversion began
    std::vector<std::string> shownAtConversion;
    void conversionsStart() override { log.push_back("start"); }
    bool stopRequested() override { return stopAfter && conversions.size() >= *stopAfter; }
    void conversionsEnd() override { log.push_back("end"); }
    MapResult convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) override {
        EXPECT_FALSE(existing(destination)) << ascii(destination) << " exists";
        EXPECT_FALSE(stopRequested()) << "a conversion began after a stop";
        conversions.push_back({source, destination, mode});
        log.push_back("convert");
        if (screen) shownAtConversion.push_back(screen->text());
        const auto result = results.find(source);
        MapResult made = result == results.end() ? MapResult{{Message::Done, DestinationProblem::None,
                                                              SourceProblem::None, NewMapFile::Created},
                                                             {6, 3, 0}}
                                                 : result->second;
        if (stopWhileConverting && stopAfter && conversions.size() == *stopAfter) {
            made.verdict = {Message::CanNotWrite, DestinationProblem::Interrupted, SourceProblem::None,
                            NewMapFile::Created};
        }
        if (made.verdict.newMap == NewMapFile::Created) otherFiles.insert(capitals(destination));
        return made;
    }

private:
    std::u32string keys_;
};

DiskEntry file(const wchar_t* name) { return {name, DiskEntryKind::File}; }
DiskEntry folder(const wchar_t* name) { return {name, DiskEntryKind::Folder}; }

MapResult failed(Message message, DestinationProblem destination = DestinationProblem::None,
                 NewMapFile made = NewMapFile::NotCreated, SourceProblem source = SourceProblem::None) {
    return {{message, destination, source, made}, {}};
}

struct Drop {
    std::string screen;
    int status;
};

Drop runDrop(FakeHost& host, const std::vector<DroppedItem>& dropped, DropLanguage language = DropLanguage::English) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    const int status = runDroppedMaps(dropped, language, host, console);
    return {output.text(), status};
}

const std::vector<DroppedItem> kDropped = {
    {L"C:\\maps\\notes", DiskEntryKind::File},
    {L"C:\\more", DiskEntryKind::Folder},
    {L"C:\\empty", DiskEntryKind::Folder},
    {L"C:\\maps\\castle.alm", DiskEntryKind::File},
    {L"C:\\campaign", DiskEntryKind::Folder},
};

void addFolders(FakeHost& host) {
    host.folders[L"C:\\maps"] = {file(L"castle.alm"), file(L"notes")};
    // A folder named like a map is no map.
    host.folders[L"C:\\more"] = {file(L"b.ALM"), file(L"readme.txt"), file(L"a.alm"), folder(L"old.alm")};
    host.folders[L"C:\\more\\old.alm"] = {file(L"c.alm")};
    host.folders[L"C:\\empty"] = {file(L"readme.txt")};
    host.folders[L"C:\\campaign"] = {folder(L"act 1"), file(L"readme.txt")};
    host.folders[L"C:\\campaign\\act 1"] = {file(L"level1.alm")};
}

struct ScreenCase {
    const char* name;
    DropLanguage language;
    std::string screen;
};

class DroppedMapsScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// One line a map under its folder's path, what was counted, and advice once.
TEST_P(DroppedMapsScreenTest, ListsAsksUntilAnsweredConvertsAndSaysWhatBecameOfEachMap) {
    FakeHost host(U"x\r-\r");
    addFolders(host);
    host.contents[L"C:\\MAPS\\NOTES"] = Bytes(100, 0x20);
    host.results[L"C:\\maps\\notes"] = failed(Message::NotAMap);
    host.results[L"C:\\more\\b.ALM"] = failed(Message::DestExists, DestinationProblem::FolderNotWritable);
    host.results[L"C:\\more\\a.alm"] = {{Message::Done}, {26, 1, 2}};
    const Drop drop = runDrop(host, kDropped, GetParam().language);

    EXPECT_EQ(drop.screen, GetParam().screen);
    const std::vector<Conversion> expected = {
        {L"C:\\maps\\castle.alm", L"C:\\maps\\castle1.alm", LevelMode::Lower},
        {L"C:\\maps\\notes", L"C:\\maps\\notes1.alm", LevelMode::Lower},
        {L"C:\\more\\a.alm", L"C:\\more\\a1.alm", LevelMode::Lower},
        {L"C:\\more\\b.ALM", L"C:\\more\\b1.ALM", LevelMode::Lower},
    };
    EXPECT_TRUE(host.conversions == expected);
    EXPECT_EQ(drop.status, kExitFailure);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DroppedMapsScreenTest,
    ::testing::ValuesIn(std::vector<ScreenCase>{
        {"English", DropLanguage::English,
         "\nMaps to convert:\n"
         "C:\\maps\n"
         "  castle.alm\n"
         "  notes\n"
         "C:\\more\n"
         "  a.alm\n"
         "  b.ALM\n"
         "C:\\empty: no maps (.alm) in this folder\n"
         "C:\\campaign: maps (.alm) only in its sub-folders\n"
         "\nSub-folders are not searched: drop the folders that hold the maps.\n"
         "\nRaise (+) or lower (-) every monster's level? Type + or - and press Enter: x\n"
         "\nRaise (+) or lower (-) every monster's level? Type + or - and press Enter: -\n"
         "\n"
         "C:\\maps\n"
         "  castle.alm -> castle1.alm: 6 monsters one level down, 3 already at level 1\n"
         "  notes: not converted, this file is not a map\n"
         "C:\\more\n"
         "  a.alm -> a1.alm: 26 monsters one level down, 1 already at level 1,\n"
         "    2 unit records cut short (no closing mark)\n"
         "  b.ALM: not converted, no permission to write to this folder\n"
         "\nMaps converted: 2 of 4.\n"
         "\nThis program may not write to that folder: a CD, a write-protected memory\n"
         "stick or a read-only share, say. Copy the maps to a folder of your own,\n"
         "such as Documents, and drop them from there.\n"},
        {"Russian", DropLanguage::Russian,
         "\nКарты для преобразования:\n"
         "C:\\maps\n"
         "  castle.alm\n"
         "  notes\n"
         "C:\\more\n"
         "  a.alm\n"
         "  b.ALM\n"
         "C:\\empty: в этой папке нет карт (.alm)\n"
         "C:\\campaign: карты (.alm) есть только во вложенных папках\n"
         "\nВложенные папки не просматриваются: перетащите на программу сами папки\n"
         "с картами.\n"
         "\nПовысить (+) или понизить (-) уровень каждого монстра?\nВведите + или - и нажмите Enter: x\n"
         "\nПовысить (+) или понизить (-) уровень каждого монстра?\nВведите + или - и нажмите Enter: -\n"
         "\n"
         "C:\\maps\n"
         "  castle.alm -> castle1.alm: 6 монстров на уровень ниже, 3 уже на 1-м уровне\n"
         "  notes: не преобразована, файл не является картой\n"
         "C:\\more\n"
         "  a.alm -> a1.alm: 26 монстров на уровень ниже, 1 уже на 1-м уровне,\n"
         "    2 записи юнитов без завершающей метки\n"
         "  b.ALM: не преобразована, нет права записи в эту папку\n"
         "\nПреобразовано карт: 2 из 4.\n"
         "\nВ эту папку программе писать нельзя: например, это компакт-диск, флешка\n"
         "с защитой от записи или общая папка только для чтения. Скопируйте карты\n"
         "в свою папку, например в Документы, и перетащите их оттуда.\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct EndingCase {
    const char* name;
    std::u32string keys;
    MapResult result;  // of every map
    std::size_t conversions;
    std::string ending;
    int status;
};

class DroppedMapsEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(DroppedMapsEndingTest, StatusZeroOnlyWhenEveryMapIsConverted) {
    const EndingCase& c = GetParam();
    FakeHost host(c.keys);
    host.folders[L"C:\\maps"] = {file(L"a.alm"), file(L"b.alm")};
    for (const wchar_t* map : {L"C:\\maps\\a.alm", L"C:\\maps\\b.alm"}) host.results[map] = c.result;
    const Drop drop = runDrop(host, {{L"C:\\maps", DiskEntryKind::Folder}});
    EXPECT_EQ(drop.status, c.status);
    EXPECT_EQ(host.conversions.size(), c.conversions);
    EXPECT_TRUE(drop.screen.ends_with(c.ending)) << drop.screen;
}

const std::string kQuestion = "\nRaise (+) or lower (-) every monster's level? Type + or - and press Enter: ";

INSTANTIATE_TEST_SUITE_P(
    Endings, DroppedMapsEndingTest,
    ::testing::ValuesIn(std::vector<EndingCase>{
        {"EveryMapDone", U"+\r", {{Message::Done}, {1, 0, 0}}, 2,
         "  b.alm -> b1.alm: 1 monster one level up\n\nMaps converted: 2 of 2.\n", kExitSuccess},
        // A copy without a units section is not a converted map.
        {"NoUnitsSection", U"+\r", {{Message::NoChanges}, {}}, 2,
         "  b.alm -> b1.alm: no units section found, copied unchanged\n\nMaps converted: 0 of 2.\n", kExitFailure},
        {"DiskFullAtCreate", U"+\r", failed(Message::DestExists, DestinationProblem::DiskFull), 2,
         "  b.alm: not converted, the disk is full\n\nMaps converted: 0 of 2.\n"
         "\nFree some space on the disk, or copy the maps to another disk and drop\nthem from there.\n",
         kExitFailure},
        {"HeldOpen", U"-\r", failed(Message::NoSource, DestinationProblem::None, NewMapFile::NotCreated,
                                    SourceProblem::InUse),
         2,
         "  b.alm: not converted, another program has it open\n\nMaps converted: 0 of 2.\n"
         "\nClose the program that has the map open (the map editor, say), then drop\nthe map again.\n",
         kExitFailure},
        {"Escape", U"\x1b", {{Message::Done}, {}}, 0, kQuestion + "\n\nNothing was converted.\n", kExitFailure},
        {"EmptyLine", U"\r", {{Message::Done}, {}}, 0, "\n\nNothing was converted.\n", kExitFailure},
        {"EndOfInput", U"+", {{Message::Done}, {}}, 0, "+\n\nNothing was converted.\n", kExitFailure},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// A new map that was begun and not finished is removed, and the line says
// so; one that could not be removed is named to be deleted.
TEST(UnfinishedNewMapTest, RemovedWhereThisRunMadeIt) {
    for (const bool removable : {true, false}) {
        FakeHost host(U"+\r");
        host.removable = removable;
        host.folders[L"C:\\m"] = {file(L"a.alm"), file(L"b.alm"), file(L"c.alm")};
        host.results[L"C:\\m\\a.alm"] =
            failed(Message::CanNotWrite, DestinationProblem::DiskFull, NewMapFile::Created);
        host.results[L"C:\\m\\b.alm"] = failed(Message::CanNotRead, DestinationProblem::None, NewMapFile::Created);
        host.results[L"C:\\m\\c.alm"] = failed(Message::CanNotRead);
        const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
        const std::vector<std::wstring> expected = {L"C:\\m\\a1.alm", L"C:\\m\\b1.alm"};
        EXPECT_TRUE(host.removed == expected);
        const std::string report = drop.screen.substr(drop.screen.rfind(kQuestion) + kQuestion.size());
        EXPECT_EQ(report, removable
                              ? "+\n\nC:\\m\n"
                                "  a.alm: not converted, the disk is full, the unfinished new map was removed\n"
                                "  b.alm: not converted, it could not be read to its end,\n"
                                "    the unfinished new map was removed\n"
                                "  c.alm: not converted, it could not be read to its end\n"
                                "\nMaps converted: 0 of 3.\n"
                                "\nFree some space on the disk, or copy the maps to another disk and drop\n"
                                "them from there.\n"
                              : "+\n\nC:\\m\n"
                                "  a.alm: not converted, the disk is full, delete the unfinished a1.alm\n"
                                "  b.alm: not converted, it could not be read to its end,\n"
                                "    delete the unfinished b1.alm\n"
                                "  c.alm: not converted, it could not be read to its end\n"
                                "\nMaps converted: 0 of 3.\n"
                                "\nFree some space on the disk, or copy the maps to another disk and drop\n"
                                "them from there.\n");
    }
}

TEST(NotWritableTest, TheProgramFilesAdviceOnlyUnderProgramFiles) {
    FakeHost host(U"+\r");
    host.programFiles = {L"C:\\Program Files", L"C:\\Program Files (x86)"};
    host.folders[L"C:\\Program Files (x86)\\Allods 2\\Maps"] = {file(L"a.alm")};
    host.folders[L"C:\\Program Files Old"] = {file(L"b.alm")};
    for (const wchar_t* map : {L"C:\\Program Files (x86)\\Allods 2\\Maps\\a.alm", L"C:\\Program Files Old\\b.alm"}) {
        host.results[map] = failed(Message::DestExists, DestinationProblem::FolderNotWritable);
    }
    const std::string programFiles(dropText(DropText::ProgramFilesAdvice, DropLanguage::English));
    const std::string other(dropText(DropText::NotWritableAdvice, DropLanguage::English));
    // Each folder alone, then both: the advice of each, once.
    const Drop inProgramFiles = runDrop(host, {{L"C:\\Program Files (x86)\\Allods 2\\Maps", DiskEntryKind::Folder}});
    EXPECT_TRUE(inProgramFiles.screen.ends_with("\n" + programFiles)) << inProgramFiles.screen;
    host.keysRead = 0;
    const Drop elsewhere = runDrop(host, {{L"C:\\Program Files Old", DiskEntryKind::Folder}});
    EXPECT_TRUE(elsewhere.screen.ends_with("of 1.\n\n" + other)) << elsewhere.screen;
    host.keysRead = 0;
    const Drop both = runDrop(host, {{L"C:\\Program Files (x86)\\Allods 2\\Maps", DiskEntryKind::Folder},
                                     {L"C:\\Program Files Old", DiskEntryKind::Folder}});
    EXPECT_TRUE(both.screen.ends_with("of 2.\n\n" + programFiles + "\n" + other)) << both.screen;
}

TEST(EmptyFileTest, ANotAMapOfNoBytesIsAnEmptyFile) {
    FakeHost host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"a.alm"), file(L"b.alm")};
    host.contents[L"C:\\M\\B.ALM"] = Bytes(5, 0x20);
    for (const wchar_t* map : {L"C:\\m\\a.alm", L"C:\\m\\b.alm"}) host.results[map] = failed(Message::NotAMap);
    const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    EXPECT_NE(drop.screen.find("  a.alm: not converted, an empty file\n  b.alm: not converted, this file is not a map\n"),
              std::string::npos)
        << drop.screen;
}

// Ctrl+C, Ctrl+Break or a closed window stop the run after the map at hand:
// the maps after it are not started, and the screen says which.
TEST(StopTest, TheMapsAfterTheStopAreNotStarted) {
    for (const bool whileConverting : {false, true}) {
        FakeHost host(U"+\r");
        host.folders[L"C:\\m"] = {file(L"a.alm"), file(L"b.alm"), file(L"c.alm")};
        host.stopAfter = 2;
        host.stopWhileConverting = whileConverting;
        const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
        EXPECT_EQ(host.conversions.size(), 2u);
        const std::vector<std::string> log = {"start", "convert", "convert", "end"};
        EXPECT_EQ(host.log, log);
        const std::string report = drop.screen.substr(drop.screen.rfind(kQuestion) + kQuestion.size());
        EXPECT_EQ(report, std::string("+\n\nC:\\m\n  a.alm -> a1.alm: 6 monsters one level up, 3 already at level 4\n") +
                              (whileConverting
                                   ? "  b.alm: not converted, the run was stopped, the unfinished new map was removed\n"
                                   : "  b.alm -> b1.alm: 6 monsters one level up, 3 already at level 4\n") +
                              "\nMaps converted: " + (whileConverting ? "1" : "2") + " of 3.\n"
                              "Stopped: the map after b.alm was not started\n"
                              "Drop the same maps again to convert them: those made now will be left out.\n");
        EXPECT_EQ(drop.status, kExitFailure);
        EXPECT_EQ(host.removed.size(), whileConverting ? 1u : 0u);
    }
}

// Lines are held while maps come fast, and shown before a map that may take
// long, so that nothing done waits on it unseen.
TEST(PacedLinesTest, WhatIsDoneIsShownBeforeALargeMap) {
    FakeHost host(U"+\r");
    host.tick = 0;  // every map quick
    host.folders[L"C:\\m"] = {{L"a.alm", DiskEntryKind::File, 9000},
                               {L"b.alm", DiskEntryKind::File, 9000},
                               {L"c.alm", DiskEntryKind::File, 800u << 20}};
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    host.screen = &output;
    runDroppedMaps({{L"C:\\m", DiskEntryKind::Folder}}, DropLanguage::English, host, console);
    ASSERT_EQ(host.shownAtConversion.size(), 3u);
    const std::string aLine = "  a.alm -> a1.alm:", bLine = "  b.alm -> b1.alm:";
    EXPECT_EQ(host.shownAtConversion[1].find(aLine), std::string::npos) << "a's line was written at once";
    EXPECT_NE(host.shownAtConversion[2].find(bLine), std::string::npos) << "b's line waits on the large map";
    EXPECT_NE(output.text().find("  c.alm -> c1.alm:"), std::string::npos);
}

// Past a screenful, the failures are named again at the end.
TEST(LongRunTest, TheFailuresAgainAfterTheCount) {
    FakeHost host(U"+\r");
    for (int i = 1; i <= 25; ++i) {
        const std::wstring name = L"m" + std::to_wstring(i) + L".alm";
        host.folders[L"C:\\m"].push_back({name, DiskEntryKind::File});
    }
    host.results[L"C:\\m\\m7.alm"] = failed(Message::NotAMap);
    host.contents[L"C:\\M\\M7.ALM"] = Bytes(50, 0x20);
    const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    EXPECT_TRUE(drop.screen.ends_with(
        "\nMaps converted: 24 of 25.\nNot converted:\nC:\\m\n  m7.alm: not converted, this file is not a map\n"))
        << drop.screen;
}

struct NamingCase {
    const char* name;
    std::vector<std::wstring> maps;        // in C:\m, dropped as the folder
    std::vector<std::wstring> otherFiles;  // in C:\m besides
    std::vector<std::wstring> newMaps;     // in Explorer's order of the maps
};

class NewMapNameTest : public ::testing::TestWithParam<NamingCase> {};

// The maps dropped one by one: the disk is asked about each new name.
TEST_P(NewMapNameTest, NeverOneThatExistsOrIsAMapOfTheDropOrGivenTwice) {
    const NamingCase& c = GetParam();
    FakeHost host(U"+\r");
    std::vector<DroppedItem> dropped;
    for (const std::wstring& map : c.maps) {
        host.folders[L"C:\\m"].push_back({map, DiskEntryKind::File});
        dropped.push_back({L"C:\\m\\" + map, DiskEntryKind::File});
    }
    for (const std::wstring& other : c.otherFiles) host.otherFiles.insert(capitals(L"C:\\m\\" + other));
    runDrop(host, dropped);
    std::vector<std::string> made, expected;
    for (const Conversion& conversion : host.conversions) made.push_back(ascii(nameOf(conversion.destination)));
    for (const std::wstring& name : c.newMaps) expected.push_back(ascii(name));
    EXPECT_EQ(made, expected);
    ASSERT_EQ(host.conversions.size(), c.newMaps.size());
    for (std::size_t i = 0; i < c.newMaps.size(); ++i) {
        EXPECT_TRUE(nameOf(host.conversions[i].destination) == c.newMaps[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NewMapNameTest,
    ::testing::ValuesIn(std::vector<NamingCase>{
        {"Free", {L"castle.alm"}, {}, {L"castle1.alm"}},
        {"NumberedMapsOfTheDrop", {L"map11.alm", L"map2.alm", L"map1.alm"}, {},
         {L"map11 (2).alm", L"map21.alm", L"map111.alm"}},
        {"CampaignLevels", {L"level1.alm", L"level11.alm", L"level12.alm"}, {},
         {L"level11 (2).alm", L"level111.alm", L"level121.alm"}},
        {"TakenOnDisk", {L"castle.alm"}, {L"castle1.alm"}, {L"castle1 (2).alm"}},
        {"TakenTwiceOnDisk", {L"castle.alm"}, {L"castle1.alm", L"castle1 (2).alm"}, {L"castle1 (3).alm"}},
        {"TakenInOtherCase", {L"castle.alm"}, {L"CASTLE1.ALM"}, {L"castle1 (2).alm"}},
        {"TwoMapsWouldGetOneName", {L"castle.alm", L"castle.ALM.alm"}, {}, {L"castle1.alm", L"castle.ALM1.alm"}},
        {"OnlyAnExtension", {L".alm"}, {}, {L"map1.alm"}},
        {"CyrillicTakenInOtherCase", {L"\u0417\u0430\u043C\u043E\u043A.alm"}, {L"\u0417\u0410\u041C\u041E\u041A1.alm"},
         {L"\u0417\u0430\u043C\u043E\u043A1 (2).alm"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Beside the maps of a dropped folder, its listing says which names are
// taken, and only device names are asked about.
TEST(NewMapNameTest, InADroppedFolderTheListingSaysWhatIsTaken) {
    FakeHost host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"castle.alm"), file(L"com.alm"), folder(L"castle1.alm"), file(L"cross1.map")};
    host.folders[L"C:\\m\\castle1.alm"] = {};
    host.devices = {L"COM1.ALM"};
    runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    std::vector<std::string> made;
    for (const Conversion& conversion : host.conversions) made.push_back(ascii(nameOf(conversion.destination)));
    EXPECT_EQ(made, (std::vector<std::string>{"castle1 (2).alm", "com1 (2).alm"}));
    EXPECT_EQ(host.existsAsked, 0u);
}

TEST(NewMapNameTest, AMapWithoutExtensionAndOneWithShareNoName) {
    FakeHost host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"castle"), file(L"castle.alm")};
    runDrop(host, {{L"C:\\m\\castle", DiskEntryKind::File}, {L"C:\\m\\castle.alm", DiskEntryKind::File}});
    const std::vector<Conversion> expected = {
        {L"C:\\m\\castle", L"C:\\m\\castle1.alm", LevelMode::Raise},
        {L"C:\\m\\castle.alm", L"C:\\m\\castle1 (2).alm", LevelMode::Raise},
    };
    EXPECT_TRUE(host.conversions == expected);
}

struct OnceCase {
    const char* name;
    std::vector<DroppedItem> dropped;
    std::vector<std::wstring> converted;
};

class EachMapOnceTest : public ::testing::TestWithParam<OnceCase> {};

TEST_P(EachMapOnceTest, AFileReachedTwiceIsListedAndConvertedOnce) {
    FakeHost host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"Castle.alm"), file(L"\u041A\u0430\u0440\u0442\u0430.alm")};
    host.folders[L"X:\\"] = {file(L"Castle.alm")};
    host.fullPaths[L"castle.alm"] = L"C:\\m\\castle.alm";
    // X: is the folder C:\m by subst: one file under two names.
    host.ids[L"C:\\M\\CASTLE.ALM"] = host.ids[L"X:\\CASTLE.ALM"] = FileId{0x1234, 77};
    const Drop drop = runDrop(host, GetParam().dropped);
    EXPECT_EQ(drop.status, kExitSuccess);
    std::vector<std::string> sources, expected;
    for (const Conversion& conversion : host.conversions) sources.push_back(ascii(conversion.source));
    for (const std::wstring& source : GetParam().converted) expected.push_back(ascii(source));
    EXPECT_EQ(sources, expected);
    EXPECT_NE(drop.screen.find("Maps converted: " + std::to_string(expected.size()) + " of " +
                               std::to_string(expected.size()) + ".\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, EachMapOnceTest,
    ::testing::ValuesIn(std::vector<OnceCase>{
        {"DroppedTwice", {{L"C:\\m\\Castle.alm", DiskEntryKind::File}, {L"C:\\m\\Castle.alm", DiskEntryKind::File}},
         {L"C:\\m\\Castle.alm"}},
        {"WithItsFolder", {{L"C:\\m\\Castle.alm", DiskEntryKind::File}, {L"C:\\m", DiskEntryKind::Folder}},
         {L"C:\\m\\Castle.alm", L"C:\\m\\\u041A\u0430\u0440\u0442\u0430.alm"}},
        {"InOtherCase", {{L"C:\\m\\Castle.alm", DiskEntryKind::File}, {L"c:\\M\\castle.ALM", DiskEntryKind::File}},
         {L"C:\\m\\Castle.alm"}},
        {"CyrillicInOtherCase",
         {{L"C:\\m\\\u041A\u0430\u0440\u0442\u0430.alm", DiskEntryKind::File},
          {L"C:\\m\\\u043A\u0430\u0440\u0442\u0430.alm", DiskEntryKind::File}},
         {L"C:\\m\\\u041A\u0430\u0440\u0442\u0430.alm"}},
        {"ByAnotherPath", {{L"C:\\m\\castle.alm", DiskEntryKind::File}, {L"castle.alm", DiskEntryKind::File}},
         {L"C:\\m\\castle.alm"}},
        {"ByASubstDrive", {{L"C:\\m\\Castle.alm", DiskEntryKind::File}, {L"X:\\", DiskEntryKind::Folder}},
         {L"C:\\m\\Castle.alm"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DroppedMapsOrderTest, EachFolderAsExplorerShowsIt) {
    FakeHost host(U"");
    host.folders[L"C:\\m"] = {file(L"map10.alm"), file(L"map2.alm"), file(L"\u0431.alm"), file(L"\u0410.alm"),
                              file(L"map1.alm")};
    const Drop drop = runDrop(host, {{L"C:\\z.alm", DiskEntryKind::File}, {L"C:\\m", DiskEntryKind::Folder}});
    EXPECT_EQ(drop.screen.substr(0, drop.screen.find("\n\n", 1)),
              "\nMaps to convert:\nC:\\\n  z.alm\nC:\\m\n  map1.alm\n  map2.alm\n  map10.alm\n"
              "  \u0410.alm\n  \u0431.alm");
}

// A folder dropped again holds the maps made from its maps the first time,
// under the names they were given: they are listed as such and left out.
TEST(EarlierResultTest, AMapMadeFromAnotherOfTheDropIsLeftOut) {
    FakeHost host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"castle.alm"), file(L"castle1.alm"), file(L"castle11.alm"),
                              file(L"castle1 (2).alm"), file(L"cross.alm"), file(L"cross1.alm")};
    host.contents[L"C:\\M\\CASTLE.ALM"] = sampleMap();
    host.contents[L"C:\\M\\CASTLE1.ALM"] = sampleConverted(LevelMode::Raise);
    host.contents[L"C:\\M\\CASTLE11.ALM"] = raisedTwice();                   // made from castle1.alm
    host.contents[L"C:\\M\\CASTLE1 (2).ALM"] = sampleConverted(LevelMode::Lower);
    host.contents[L"C:\\M\\CROSS.ALM"] = sampleMap();
    // Made once, then changed in the map editor: a map again.
    host.contents[L"C:\\M\\CROSS1.ALM"] = edited(sampleConverted(LevelMode::Raise), 100);
    const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    EXPECT_EQ(drop.screen.substr(0, drop.screen.find(kQuestion)),
              "\nMaps to convert:\nC:\\m\n"
              "  castle.alm\n"
              "  castle1 (2).alm: made earlier from castle.alm, left out\n"
              "  castle1.alm: made earlier from castle.alm, left out\n"
              "  castle11.alm: made earlier from castle1.alm, left out\n"
              "  cross.alm\n"
              "  cross1.alm\n"
              "\nMaps this program made earlier from other maps of the list are left out.\n"
              "To convert one of them again, drop it on its own.\n");
    std::vector<std::string> sources;
    for (const Conversion& conversion : host.conversions) sources.push_back(ascii(nameOf(conversion.source)));
    EXPECT_EQ(sources, (std::vector<std::string>{"castle.alm", "cross.alm", "cross1.alm"}));
    EXPECT_TRUE(drop.screen.ends_with("\nMaps converted: 3 of 3.\n"));
    EXPECT_EQ(drop.status, kExitSuccess);
}

TEST(EarlierResultTest, NamesAloneNeverDecide) {
    // map11.alm could be map1.alm's new map by its name, and is a map of its own.
    FakeHost host(U"+\r");
    for (int i = 1; i <= 12; ++i) {
        const std::wstring name = L"map" + std::to_wstring(i) + L".alm";
        host.folders[L"C:\\m"].push_back({name, DiskEntryKind::File});
        Bytes bytes = sampleMap();
        bytes[30] = static_cast<Byte>(i);  // each map its own
        host.contents[capitals(L"C:\\m\\" + name)] = bytes;
    }
    runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    EXPECT_EQ(host.conversions.size(), 12u);
}

TEST(EarlierResultTest, DroppedOnItsOwnItIsConverted) {
    FakeHost host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"castle.alm"), file(L"castle1.alm")};
    host.contents[L"C:\\M\\CASTLE.ALM"] = sampleMap();
    host.contents[L"C:\\M\\CASTLE1.ALM"] = sampleConverted(LevelMode::Raise);
    runDrop(host, {{L"C:\\m\\castle1.alm", DiskEntryKind::File}});
    const std::vector<Conversion> expected = {{L"C:\\m\\castle1.alm", L"C:\\m\\castle11.alm", LevelMode::Raise}};
    EXPECT_TRUE(host.conversions == expected);
}

const std::wstring kTemporary = L"C:\\Users\\anna\\AppData\\Local\\Temp\\";

TEST(TemporaryFolderTest, AMapFromAnOpenedArchiveIsListedWithTheReasonAndNotConverted) {
    FakeHost host(U"+\r");
    host.temporary = kTemporary;
    const std::wstring inArchive = kTemporary + L"Temp1_maps.zip\\castle.alm";
    // Only under the folder: a name that merely begins the same is elsewhere.
    const std::wstring beside = L"C:\\Users\\anna\\AppData\\Local\\Temporary\\castle.alm";
    const Drop drop = runDrop(host, {{inArchive, DiskEntryKind::File}, {beside, DiskEntryKind::File}});
    const std::vector<Conversion> expected = {{beside, L"C:\\Users\\anna\\AppData\\Local\\Temporary\\castle1.alm",
                                               LevelMode::Raise}};
    EXPECT_TRUE(host.conversions == expected);
    EXPECT_EQ(drop.screen.substr(0, drop.screen.find(kQuestion)),
              "\nMaps to convert:\n"
              "C:\\Users\\anna\\AppData\\Local\\Temp\\Temp1_maps.zip\n"
              "  castle.alm: in a temporary folder, will not be converted\n"
              "C:\\Users\\anna\\AppData\\Local\\Temporary\n"
              "  castle.alm\n"
              "\nMaps in a temporary folder were opened straight from an archive, and new\n"
              "maps there would be lost. Extract the archive first (\"Extract All\"), then\n"
              "drop the maps from the extracted folder.\n");
    EXPECT_TRUE(drop.screen.ends_with(
        "+\n\nC:\\Users\\anna\\AppData\\Local\\Temp\\Temp1_maps.zip\n"
        "  castle.alm: not converted,\n"
        "    it is in a temporary folder (opened straight from an archive)\n"
        "C:\\Users\\anna\\AppData\\Local\\Temporary\n"
        "  castle.alm -> castle1.alm: 6 monsters one level up, 3 already at level 4\n"
        "\nMaps converted: 1 of 2.\n"))
        << drop.screen;
    EXPECT_EQ(drop.status, kExitFailure);
}

// Every folder without maps of its own says so, whichever came first, and
// maps any depth below it are found.
TEST(FolderNotesTest, EachFolderTellsWhereItsMapsAre) {
    FakeHost host(U"");
    host.folders[L"C:\\campaign"] = {folder(L"chapter 1")};
    host.folders[L"C:\\campaign\\chapter 1"] = {folder(L"act 1"), file(L"readme.txt")};
    host.folders[L"C:\\campaign\\chapter 1\\act 1"] = {file(L"level1.alm")};
    host.folders[L"C:\\empty"] = {folder(L"nothing")};
    host.folders[L"C:\\maps"] = {file(L"castle.alm")};
    const Drop drop = runDrop(host, {{L"C:\\campaign", DiskEntryKind::Folder},
                                     {L"C:\\empty", DiskEntryKind::Folder},
                                     {L"C:\\maps", DiskEntryKind::Folder}});
    EXPECT_EQ(drop.screen.substr(0, drop.screen.find(kQuestion)),
              "\nMaps to convert:\nC:\\maps\n  castle.alm\n"
              "C:\\campaign: maps (.alm) only in its sub-folders\n"
              "C:\\empty: no maps (.alm) in this folder\n"
              "\nSub-folders are not searched: drop the folders that hold the maps.\n");
}

// "There are no maps" only where none was listed.
TEST(NothingToAskTest, NoMapsOrNoneThatCanBeConverted) {
    FakeHost empty(U"+\r");
    addFolders(empty);
    const Drop none = runDrop(empty, {{L"C:\\empty", DiskEntryKind::Folder}}, DropLanguage::Russian);
    EXPECT_EQ(none.screen,
              "\nКарты для преобразования:\n"
              "C:\\empty: в этой папке нет карт (.alm)\n"
              "\nКарт для преобразования нет.\n");
    EXPECT_EQ(none.status, kExitFailure);

    FakeHost archived(U"+\r");
    archived.temporary = kTemporary;
    const Drop refused = runDrop(archived, {{kTemporary + L"castle.alm", DiskEntryKind::File}});
    EXPECT_TRUE(refused.screen.ends_with("\nNone of the listed maps can be converted.\n")) << refused.screen;
    EXPECT_EQ(refused.status, kExitFailure);
    for (const FakeHost* host : {&empty, &archived}) {
        EXPECT_TRUE(host->conversions.empty());
        EXPECT_EQ(host->keysRead, 0u);
    }
}

}  // namespace
}  // namespace kovastep
