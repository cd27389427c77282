#include "dropped_maps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "memory_streams.h"

namespace kovastep {
namespace {

using testing::CapturedOutput;

// Failures show the names, in ASCII with every other character as "?".
std::string ascii(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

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

TEST(DropLanguageTest, RussianForEveryRussianLanguageId) {
    EXPECT_EQ(dropLanguageFor(0x0419), DropLanguage::Russian);  // ru-RU
    EXPECT_EQ(dropLanguageFor(0x0819), DropLanguage::Russian);  // ru-MD
    EXPECT_EQ(dropLanguageFor(0x0409), DropLanguage::English);  // en-US
    EXPECT_EQ(dropLanguageFor(0x0422), DropLanguage::English);  // uk-UA
}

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

TEST(TwinMapNameTest, NumberBeforeTheExtension) {
    EXPECT_TRUE(twinMapName(L"C:\\maps\\castle1.alm", 2) == L"C:\\maps\\castle1 (2).alm");
    EXPECT_TRUE(twinMapName(L"C:\\my.maps\\castle1", 13) == L"C:\\my.maps\\castle1 (13)");
    EXPECT_TRUE(twinMapName(L"C:\\maps\\old.castle1.ALM", 3) == L"C:\\maps\\old.castle1 (3).ALM");
    // A name that is only an extension has no stem to put the number after.
    EXPECT_TRUE(twinMapName(L"C:\\maps\\.alm", 2) == L"C:\\maps\\.alm (2)");
}

TEST(FolderOfTest, WithoutTheLastSeparatorButARootKeepsIts) {
    EXPECT_TRUE(folderOf(L"C:\\maps\\castle.alm") == L"C:\\maps");
    EXPECT_TRUE(folderOf(L"C:\\castle.alm") == L"C:\\");
    EXPECT_TRUE(folderOf(L"\\\\server\\maps\\castle.alm") == L"\\\\server\\maps");
    EXPECT_TRUE(nameOf(L"C:\\maps\\castle.alm") == L"castle.alm");
}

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
// destination, and ends with the verdict listed for its source (Done when
// none is), its message shown as the tool shows it.
class FakeHost final : public DropHost {
public:
    FakeHost(Console& console, std::u32string keys) : console_(console), keys_(std::move(keys)) {}

    std::map<std::wstring, std::vector<DiskEntry>> folders;
    std::set<std::wstring> otherFiles;  // besides the folders' own, in capitals
    std::map<std::wstring, std::wstring> fullPaths;
    std::map<std::wstring, MapVerdict> verdicts;
    std::wstring temporary;
    std::vector<Conversion> conversions;
    std::size_t keysRead = 0;

    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override { return folders[folder]; }
    std::wstring fullPath(const std::wstring& path) override {
        const auto full = fullPaths.find(path);
        return full == fullPaths.end() ? path : full->second;
    }
    bool exists(const std::wstring& path) override {
        if (otherFiles.contains(capitals(path))) return true;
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
    std::optional<char32_t> readKey() override {
        if (keysRead == keys_.size()) return std::nullopt;
        return keys_[keysRead++];
    }
    MapVerdict convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) override {
        EXPECT_FALSE(exists(destination)) << ascii(destination) << " exists";
        conversions.push_back({source, destination, mode});
        otherFiles.insert(capitals(destination));
        const auto verdict = verdicts.find(source);
        const MapVerdict made = verdict == verdicts.end() ? MapVerdict{Message::Done} : verdict->second;
        console_.message(made.message);
        return made;
    }

private:
    Console& console_;
    std::u32string keys_;
};

DiskEntry file(const wchar_t* name) { return {name, DiskEntryKind::File}; }
DiskEntry folder(const wchar_t* name) { return {name, DiskEntryKind::Folder}; }

const std::vector<DroppedItem> kDropped = {
    {L"C:\\maps\\notes", DroppedKind::File},
    {L"C:\\more", DroppedKind::Folder},
    {L"C:\\empty", DroppedKind::Folder},
    {L"C:\\maps\\castle.alm", DroppedKind::File},
    {L"C:\\campaign", DroppedKind::Folder},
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

std::string text(Message message) { return std::string(messageText(message)); }

struct ScreenCase {
    const char* name;
    DropLanguage language;
    std::string screen;
};

class DroppedMapsScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// Each map's outcome in the user's words after the tool's own messages, and
// the failures named again at the end.
TEST_P(DroppedMapsScreenTest, ListsAsksUntilAnsweredConvertsAndSaysWhatBecameOfEachMap) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"x\r-\r");
    addFolders(host);
    host.verdicts[L"C:\\maps\\notes"] = {Message::NotAMap};
    host.verdicts[L"C:\\more\\b.ALM"] = {Message::DestExists, DestinationProblem::FolderNotWritable};
    const int status = runDroppedMaps(kDropped, GetParam().language, host, console);

    EXPECT_EQ(output.text(), GetParam().screen);
    const std::vector<Conversion> expected = {
        {L"C:\\maps\\castle.alm", L"C:\\maps\\castle1.alm", LevelMode::Lower},
        {L"C:\\maps\\notes", L"C:\\maps\\notes1.alm", LevelMode::Lower},
        {L"C:\\more\\a.alm", L"C:\\more\\a1.alm", LevelMode::Lower},
        {L"C:\\more\\b.ALM", L"C:\\more\\b1.ALM", LevelMode::Lower},
    };
    EXPECT_TRUE(host.conversions == expected);
    EXPECT_EQ(status, kExitFailure);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, DroppedMapsScreenTest,
    ::testing::ValuesIn(std::vector<ScreenCase>{
        {"English", DropLanguage::English,
         "\nMaps to convert:\n"
         "  C:\\maps\\castle.alm\n"
         "  C:\\maps\\notes\n"
         "  C:\\more\\a.alm\n"
         "  C:\\more\\b.ALM\n"
         "  C:\\empty: no maps (.alm) in this folder\n"
         "  C:\\campaign: maps (.alm) only in its sub-folders\n"
         "\nSub-folders are not searched: drop the folders that hold the maps.\n"
         "\nRaise (+) or lower (-) every monster's level? Type + or - and Enter: x\n"
         "\nRaise (+) or lower (-) every monster's level? Type + or - and Enter: -\n"
         "\nC:\\maps\\castle.alm" + text(Message::Done) + "New map: castle1.alm\n"
         "\nC:\\maps\\notes" + text(Message::NotAMap) + "Not converted: this file is not a map\n"
         "\nC:\\more\\a.alm" + text(Message::Done) + "New map: a1.alm\n"
         "\nC:\\more\\b.ALM" + text(Message::DestExists) + "Not converted: the folder cannot be written to: C:\\more\n"
         "\nMaps converted: 2 of 4.\n"
         "Not converted:\n"
         "  C:\\maps\\notes: this file is not a map\n"
         "  C:\\more\\b.ALM: the folder cannot be written to: C:\\more\n"
         "Programs may not write to folders under Program Files. Copy the maps to a\n"
         "folder of your own, such as Documents, and drop them from there.\n"},
        {"Russian", DropLanguage::Russian,
         "\nКарты для преобразования:\n"
         "  C:\\maps\\castle.alm\n"
         "  C:\\maps\\notes\n"
         "  C:\\more\\a.alm\n"
         "  C:\\more\\b.ALM\n"
         "  C:\\empty: в этой папке нет карт (.alm)\n"
         "  C:\\campaign: карты (.alm) есть только во вложенных папках\n"
         "\nВложенные папки не просматриваются: перетащите на программу сами\n"
         "папки с картами.\n"
         "\nПовысить (+) или понизить (-) уровни монстров? Введите + или - и Enter: x\n"
         "\nПовысить (+) или понизить (-) уровни монстров? Введите + или - и Enter: -\n"
         "\nC:\\maps\\castle.alm" + text(Message::Done) + "Новая карта: castle1.alm\n"
         "\nC:\\maps\\notes" + text(Message::NotAMap) + "Не преобразована: этот файл не карта\n"
         "\nC:\\more\\a.alm" + text(Message::Done) + "Новая карта: a1.alm\n"
         "\nC:\\more\\b.ALM" + text(Message::DestExists) + "Не преобразована: в папку нельзя записывать: C:\\more\n"
         "\nПреобразовано карт: 2 из 4.\n"
         "Не преобразованы:\n"
         "  C:\\maps\\notes: этот файл не карта\n"
         "  C:\\more\\b.ALM: в папку нельзя записывать: C:\\more\n"
         "В папки внутри Program Files программам писать нельзя. Скопируйте карты\n"
         "в свою папку, например в Документы, и перетащите их оттуда.\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct OutcomeCase {
    const char* name;
    std::u32string keys;
    MapVerdict verdict;  // of every map
    std::size_t conversions;
    std::string ending;
    int status;
};

class DroppedMapsOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(DroppedMapsOutcomeTest, StatusZeroOnlyWhenEveryMapIsDone) {
    const OutcomeCase& c = GetParam();
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, c.keys);
    host.folders[L"C:\\maps"] = {file(L"a.alm"), file(L"b.alm")};
    for (const wchar_t* map : {L"C:\\maps\\a.alm", L"C:\\maps\\b.alm"}) host.verdicts[map] = c.verdict;
    EXPECT_EQ(runDroppedMaps({{L"C:\\maps", DroppedKind::Folder}}, DropLanguage::English, host, console), c.status);
    EXPECT_EQ(host.conversions.size(), c.conversions);
    ASSERT_GE(output.text().size(), c.ending.size());
    EXPECT_EQ(output.text().substr(output.text().size() - c.ending.size()), c.ending);
}

const std::string kQuestion = "\nRaise (+) or lower (-) every monster's level? Type + or - and Enter: ";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, DroppedMapsOutcomeTest,
    ::testing::ValuesIn(std::vector<OutcomeCase>{
        {"EveryMapDone", U"+\r", {Message::Done}, 2, "New map: b1.alm\n\nMaps converted: 2 of 2.\n", kExitSuccess},
        // A copy without a units section is not a converted map.
        {"NoUnitsSection", U"+\r", {Message::NoChanges}, 2,
         "No units section in this map, nothing changed. Copy: b1.alm\n"
         "\nMaps converted: 0 of 2.\nNot converted:\n"
         "  C:\\maps\\a.alm: no units section, copied unchanged to a1.alm\n"
         "  C:\\maps\\b.alm: no units section, copied unchanged to b1.alm\n",
         kExitFailure},
        {"DiskFullAtCreate", U"+\r", {Message::DestExists, DestinationProblem::DiskFull}, 2,
         "Not converted: the disk is full; the new map b1.alm is incomplete: delete it\n\nMaps converted: 0 of 2.\n"
         "Not converted:\n"
         "  C:\\maps\\a.alm: the disk is full; the new map a1.alm is incomplete: delete it\n"
         "  C:\\maps\\b.alm: the disk is full; the new map b1.alm is incomplete: delete it\n",
         kExitFailure},
        {"Escape", U"\x1b", {Message::Done}, 0, kQuestion + "\n\nNothing was converted.\n", kExitFailure},
        {"EmptyLine", U"\r", {Message::Done}, 0, "\n\nNothing was converted.\n", kExitFailure},
        {"EndOfInput", U"+", {Message::Done}, 0, "+\n\nNothing was converted.\n", kExitFailure},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    MapVerdict verdict;
    MapProblem problem;
    std::string english;
};

class MapProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// The tool says "Destination file already exists." for any destination that
// cannot be made; the drop mode says why.
TEST_P(MapProblemTest, TheReasonAPlayerCanActOn) {
    const ProblemCase& c = GetParam();
    EXPECT_EQ(problemOf(c.verdict), c.problem);
    EXPECT_EQ(problemText(c.problem, DropLanguage::English, L"C:\\Games\\Maps\\castle.alm",
                          L"C:\\Games\\Maps\\castle1.alm"),
              c.english);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, MapProblemTest,
    ::testing::ValuesIn(std::vector<ProblemCase>{
        {"Done", {Message::Done}, MapProblem::None, ""},
        {"NoChanges", {Message::NoChanges}, MapProblem::NoUnitsSection, "no units section, copied unchanged to castle1.alm"},
        {"NotAMap", {Message::NotAMap}, MapProblem::NotAMap, "this file is not a map"},
        {"NotSupported", {Message::NotSupported}, MapProblem::NotSupported, "this map's format is not supported"},
        {"NoSource", {Message::NoSource}, MapProblem::CanNotOpen,
         "the map could not be opened (moved, deleted, or not readable)"},
        {"CanNotRead", {Message::CanNotRead}, MapProblem::CanNotRead, "the map could not be read to its end"},
        {"Taken", {Message::DestExists, DestinationProblem::Exists}, MapProblem::NameTaken,
         "the name castle1.alm was taken meanwhile"},
        {"NotWritable", {Message::DestExists, DestinationProblem::FolderNotWritable}, MapProblem::FolderNotWritable,
         "the folder cannot be written to: C:\\Games\\Maps"},
        {"FullAtCreate", {Message::DestExists, DestinationProblem::DiskFull}, MapProblem::DiskFull,
         "the disk is full; the new map castle1.alm is incomplete: delete it"},
        {"FolderGone", {Message::DestExists, DestinationProblem::FolderMissing}, MapProblem::FolderMissing,
         "the folder is no longer there: C:\\Games\\Maps"},
        {"OtherAtCreate", {Message::DestExists, DestinationProblem::Other}, MapProblem::CanNotCreate,
         "the new map castle1.alm could not be made"},
        {"FullWhileWriting", {Message::CanNotWrite, DestinationProblem::DiskFull}, MapProblem::DiskFull,
         "the disk is full; the new map castle1.alm is incomplete: delete it"},
        {"OtherWhileWriting", {Message::CanNotWrite, DestinationProblem::Other}, MapProblem::Incomplete,
         "the new map castle1.alm was not written in full: delete it"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DestinationProblemTest, FromWhatTheSystemSaid) {
    EXPECT_EQ(destinationProblemFor(EEXIST), DestinationProblem::Exists);
    EXPECT_EQ(destinationProblemFor(EACCES), DestinationProblem::FolderNotWritable);
    EXPECT_EQ(destinationProblemFor(EROFS), DestinationProblem::FolderNotWritable);
    EXPECT_EQ(destinationProblemFor(ENOSPC), DestinationProblem::DiskFull);
    EXPECT_EQ(destinationProblemFor(ENOENT), DestinationProblem::FolderMissing);
    EXPECT_EQ(destinationProblemFor(EIO), DestinationProblem::Other);
}

struct NamingCase {
    const char* name;
    std::vector<std::wstring> maps;        // in C:\m, dropped as the folder
    std::vector<std::wstring> otherFiles;  // in C:\m besides
    std::vector<std::wstring> newMaps;     // in Explorer's order of the maps
};

class NewMapNameTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(NewMapNameTest, NeverOneThatExistsOrIsAMapOfTheDropOrGivenTwice) {
    const NamingCase& c = GetParam();
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"+\r");
    for (const std::wstring& map : c.maps) host.folders[L"C:\\m"].push_back({map, DiskEntryKind::File});
    for (const std::wstring& other : c.otherFiles) host.otherFiles.insert(capitals(L"C:\\m\\" + other));
    runDroppedMaps({{L"C:\\m", DroppedKind::Folder}}, DropLanguage::English, host, console);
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
        {"TwinOfAMapOfTheDrop", {L"castle.alm", L"castle1.alm"}, {L"castle11.alm"},
         {L"castle1 (2).alm", L"castle11 (2).alm"}},
        {"TwoMapsWouldGetOneName", {L"castle.alm", L"castle.ALM.alm"}, {}, {L"castle1.alm", L"castle.ALM1.alm"}},
        {"CyrillicTakenInOtherCase", {L"\u0417\u0430\u043C\u043E\u043A.alm"}, {L"\u0417\u0410\u041C\u041E\u041A1.alm"},
         {L"\u0417\u0430\u043C\u043E\u043A1 (2).alm"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NewMapNameTest, AMapWithoutExtensionAndOneWithShareNoName) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"+\r");
    host.folders[L"C:\\m"] = {file(L"castle"), file(L"castle.alm")};
    runDroppedMaps({{L"C:\\m\\castle", DroppedKind::File}, {L"C:\\m\\castle.alm", DroppedKind::File}},
                   DropLanguage::English, host, console);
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

TEST_P(EachMapOnceTest, AFileNamedTwiceIsListedAndConvertedOnce) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"+\r");
    host.folders[L"C:\\m"] = {file(L"Castle.alm"), file(L"\u041A\u0430\u0440\u0442\u0430.alm")};
    host.fullPaths[L"castle.alm"] = L"C:\\m\\castle.alm";
    EXPECT_EQ(runDroppedMaps(GetParam().dropped, DropLanguage::English, host, console), kExitSuccess);
    std::vector<std::string> sources, expected;
    for (const Conversion& conversion : host.conversions) sources.push_back(ascii(conversion.source));
    for (const std::wstring& source : GetParam().converted) expected.push_back(ascii(source));
    EXPECT_EQ(sources, expected);
    EXPECT_NE(output.text().find("Maps converted: " + std::to_string(expected.size()) + " of " +
                                 std::to_string(expected.size()) + ".\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, EachMapOnceTest,
    ::testing::ValuesIn(std::vector<OnceCase>{
        {"DroppedTwice", {{L"C:\\m\\Castle.alm", DroppedKind::File}, {L"C:\\m\\Castle.alm", DroppedKind::File}},
         {L"C:\\m\\Castle.alm"}},
        {"WithItsFolder", {{L"C:\\m\\Castle.alm", DroppedKind::File}, {L"C:\\m", DroppedKind::Folder}},
         {L"C:\\m\\Castle.alm", L"C:\\m\\\u041A\u0430\u0440\u0442\u0430.alm"}},
        {"InOtherCase", {{L"C:\\m\\Castle.alm", DroppedKind::File}, {L"c:\\M\\castle.ALM", DroppedKind::File}},
         {L"C:\\m\\Castle.alm"}},
        {"CyrillicInOtherCase",
         {{L"C:\\m\\\u041A\u0430\u0440\u0442\u0430.alm", DroppedKind::File},
          {L"C:\\m\\\u043A\u0430\u0440\u0442\u0430.alm", DroppedKind::File}},
         {L"C:\\m\\\u041A\u0430\u0440\u0442\u0430.alm"}},
        {"ByAnotherPath", {{L"C:\\m\\castle.alm", DroppedKind::File}, {L"castle.alm", DroppedKind::File}},
         {L"C:\\m\\castle.alm"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DroppedMapsOrderTest, EachFolderAsExplorerShowsIt) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"");
    host.folders[L"C:\\m"] = {file(L"map10.alm"), file(L"map2.alm"), file(L"\u0431.alm"), file(L"\u0410.alm"),
                              file(L"map1.alm")};
    runDroppedMaps({{L"C:\\z.alm", DroppedKind::File}, {L"C:\\m", DroppedKind::Folder}}, DropLanguage::English, host,
                   console);
    EXPECT_EQ(output.text().substr(0, output.text().find("\n\n", 1)),
              "\nMaps to convert:\n  C:\\z.alm\n  C:\\m\\map1.alm\n  C:\\m\\map2.alm\n  C:\\m\\map10.alm\n"
              "  C:\\m\\\u0410.alm\n  C:\\m\\\u0431.alm");
}

const std::wstring kTemporary = L"C:\\Users\\anna\\AppData\\Local\\Temp\\";

TEST(TemporaryFolderTest, AMapFromAnOpenedArchiveIsListedWithTheReasonAndNotConverted) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"+\r");
    host.temporary = kTemporary;
    const std::wstring inArchive = kTemporary + L"Temp1_maps.zip\\castle.alm";
    // Only under the folder: a name that merely begins the same is elsewhere.
    const std::wstring beside = L"C:\\Users\\anna\\AppData\\Local\\Temporary\\castle.alm";
    runDroppedMaps({{inArchive, DroppedKind::File}, {beside, DroppedKind::File}}, DropLanguage::English, host, console);
    const std::vector<Conversion> expected = {{beside, L"C:\\Users\\anna\\AppData\\Local\\Temporary\\castle1.alm",
                                               LevelMode::Raise}};
    EXPECT_TRUE(host.conversions == expected);
    const std::string in = "C:\\Users\\anna\\AppData\\Local\\Temp\\Temp1_maps.zip\\castle.alm";
    EXPECT_EQ(output.text().substr(0, output.text().find(kQuestion)),
              "\nMaps to convert:\n  " + in + ": in a temporary folder, not converted\n"
              "  C:\\Users\\anna\\AppData\\Local\\Temporary\\castle.alm\n"
              "\nMaps in a temporary folder were opened straight from an archive, and new\n"
              "maps there would be lost. Extract the archive first (\"Extract All\"), then\n"
              "drop the maps from the folder it makes.\n");
    const std::string ending = "\nMaps converted: 1 of 2.\nNot converted:\n  " + in +
                               ": in a temporary folder (opened straight from an archive)\n";
    EXPECT_EQ(output.text().substr(output.text().size() - std::min(output.text().size(), ending.size())), ending);
}

TEST(TemporaryFolderTest, OnlyMapsFromArchivesAskNothing) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"+\r");
    host.temporary = kTemporary;
    EXPECT_EQ(runDroppedMaps({{kTemporary + L"castle.alm", DroppedKind::File}}, DropLanguage::English, host, console),
              kExitFailure);
    EXPECT_TRUE(host.conversions.empty());
    EXPECT_EQ(host.keysRead, 0u);
    EXPECT_TRUE(output.text().ends_with("\nThere are no maps to convert.\n"));
}

TEST(DroppedMapsTest, OnlyFoldersWithoutMapsAskNothing) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"+\r");
    addFolders(host);
    const int status = runDroppedMaps({{L"C:\\empty", DroppedKind::Folder}}, DropLanguage::Russian, host, console);
    EXPECT_EQ(output.text(),
              "\nКарты для преобразования:\n"
              "  C:\\empty: в этой папке нет карт (.alm)\n"
              "\nПреобразовывать нечего: карт нет.\n");
    EXPECT_TRUE(host.conversions.empty());
    EXPECT_EQ(host.keysRead, 0u);
    EXPECT_EQ(status, kExitFailure);
}

// Code page 437's raster font has ASCII and no Cyrillic; 866's has both, and
// neither has typographic quotes or dashes.
bool rasterFontHas(char32_t c, DropLanguage language) {
    if (c >= 0x20 && c < 0x7F) return true;
    return language == DropLanguage::Russian && ((c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451);
}

TEST(DropTextTest, EveryLineFitsAConsoleAndItsRasterFont) {
    for (DropLanguage language : {DropLanguage::English, DropLanguage::Russian}) {
        for (int t = 0; t <= static_cast<int>(DropText::PressEnter); ++t) {
            const std::string_view utf8 = dropText(static_cast<DropText>(t), language);
            ASSERT_FALSE(utf8.empty()) << t;
            std::u32string line;
            for (std::size_t i = 0; i < utf8.size();) {
                const auto lead = static_cast<unsigned char>(utf8[i]);
                char32_t c = lead;
                if (lead >= 0xC0) {
                    c = ((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
                    i += 2;
                } else {
                    i += 1;
                }
                if (c == U'\n') {
                    line.clear();
                    continue;
                }
                EXPECT_TRUE(rasterFontHas(c, language)) << "text " << t << ": U+" << std::hex << static_cast<unsigned>(c);
                line += c;
                // The question leaves room for the answer.
                EXPECT_LE(line.size(), 76u) << "text " << t;
            }
        }
    }
}

}  // namespace
}  // namespace kovastep
