#include "dropped_maps.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "exit_status.h"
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

TEST(MapsInFolderTest, OnlyAlmFilesInNameOrder) {
    const std::vector<std::wstring> names = {L"b.alm", L"castle.ALM", L"notes.txt", L"A.alm", L"old.alm.bak",
                                             L"x.almx", L"\u0416.alm", L"a.alm", L"alm", L"Castle.alm"};
    const std::vector<std::wstring> expected = {L"A.alm", L"a.alm", L"b.alm", L"Castle.alm", L"castle.ALM",
                                                L"\u0416.alm"};
    EXPECT_TRUE(mapsInFolder(names) == expected);
}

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

struct Conversion {
    std::wstring source;
    std::wstring destination;
    LevelMode mode;

    friend bool operator==(const Conversion&, const Conversion&) = default;
};

// Folders and keys given; each conversion is noted and ends with the message
// listed for its source (Done when none is).
class FakeHost final : public DropHost {
public:
    FakeHost(Console& console, std::u32string keys) : console_(console), keys_(std::move(keys)) {}

    std::map<std::wstring, std::vector<std::wstring>> folders;
    std::map<std::wstring, Message> verdicts;
    std::vector<Conversion> conversions;

    std::vector<std::wstring> filesInFolder(const std::wstring& folder) override { return folders[folder]; }
    std::optional<char32_t> readKey() override {
        if (next_ == keys_.size()) return std::nullopt;
        return keys_[next_++];
    }
    Message convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) override {
        conversions.push_back({source, destination, mode});
        const auto verdict = verdicts.find(source);
        const Message message = verdict == verdicts.end() ? Message::Done : verdict->second;
        console_.message(message);
        return message;
    }

private:
    Console& console_;
    std::u32string keys_;
    std::size_t next_ = 0;
};

const std::vector<DroppedItem> kDropped = {
    {L"C:\\maps\\castle.alm", DroppedKind::File},
    {L"C:\\more", DroppedKind::Folder},
    {L"C:\\empty", DroppedKind::Folder},
    {L"C:\\maps\\notes", DroppedKind::File},
};

const std::string kListing =
    "\nMaps to convert:\n"
    "  C:\\maps\\castle.alm\n"
    "  C:\\more\\a.alm\n"
    "  C:\\more\\b.ALM\n"
    "  C:\\empty: no maps (.alm) in this folder\n"
    "  C:\\maps\\notes\n";
const std::string kQuestion = "\nRaise (+) or lower (-) every monster's level? Type + or - and Enter: ";

void addFolders(FakeHost& host) {
    host.folders[L"C:\\more"] = {L"b.ALM", L"readme.txt", L"a.alm"};
    host.folders[L"C:\\empty"] = {L"readme.txt"};
}

TEST(DroppedMapsTest, ListsAsksUntilAnsweredThenConvertsEachBesideItself) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"x\r-\r");
    addFolders(host);
    host.verdicts[L"C:\\maps\\notes"] = Message::NotAMap;
    const int status = runDroppedMaps(kDropped, DropLanguage::English, host, console);

    EXPECT_EQ(output.text(), kListing + kQuestion + "x\n" + kQuestion + "-\n" + "\nC:\\maps\\castle.alm" +
                                 std::string(messageText(Message::Done)) + "\nC:\\more\\a.alm" +
                                 std::string(messageText(Message::Done)) + "\nC:\\more\\b.ALM" +
                                 std::string(messageText(Message::Done)) + "\nC:\\maps\\notes" +
                                 std::string(messageText(Message::NotAMap)) + "\nMaps converted: 3 of 4.\n");
    const std::vector<Conversion> expected = {
        {L"C:\\maps\\castle.alm", L"C:\\maps\\castle1.alm", LevelMode::Lower},
        {L"C:\\more\\a.alm", L"C:\\more\\a1.alm", LevelMode::Lower},
        {L"C:\\more\\b.ALM", L"C:\\more\\b1.ALM", LevelMode::Lower},
        {L"C:\\maps\\notes", L"C:\\maps\\notes1.alm", LevelMode::Lower},
    };
    EXPECT_TRUE(host.conversions == expected);
    EXPECT_EQ(status, kExitFailure);
}

struct OutcomeCase {
    const char* name;
    std::u32string keys;
    Message verdict;  // of every map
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
    addFolders(host);
    for (const DroppedItem& item : kDropped) host.verdicts[item.path] = c.verdict;
    for (const wchar_t* map : {L"C:\\more\\a.alm", L"C:\\more\\b.ALM"}) host.verdicts[map] = c.verdict;
    EXPECT_EQ(runDroppedMaps(kDropped, DropLanguage::English, host, console), c.status);
    EXPECT_EQ(host.conversions.size(), c.conversions);
    ASSERT_GE(output.text().size(), c.ending.size());
    EXPECT_EQ(output.text().substr(output.text().size() - c.ending.size()), c.ending);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, DroppedMapsOutcomeTest,
    ::testing::ValuesIn(std::vector<OutcomeCase>{
        {"EveryMapDone", U"+\r", Message::Done, 4, "\nMaps converted: 4 of 4.\n", kExitSuccess},
        // A copy without a units section is not a converted map.
        {"NoUnitsSection", U"+\r", Message::NoChanges, 4, "\nMaps converted: 0 of 4.\n", kExitFailure},
        {"DestinationTaken", U"+\r", Message::DestExists, 4, "\nMaps converted: 0 of 4.\n", kExitFailure},
        {"Escape", U"\x1b", Message::Done, 0, kQuestion + "\n\nNothing was converted.\n", kExitFailure},
        {"EmptyLine", U"\r", Message::Done, 0, "\n\nNothing was converted.\n", kExitFailure},
        {"EndOfInput", U"+", Message::Done, 0, "+\n\nNothing was converted.\n", kExitFailure},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DroppedMapsTest, OnlyFoldersWithoutMapsAskNothing) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    FakeHost host(console, U"+\r");
    addFolders(host);
    const int status = runDroppedMaps({{L"C:\\empty", DroppedKind::Folder}}, DropLanguage::Russian, host, console);
    EXPECT_EQ(output.text(),
              "\n\u041A\u0430\u0440\u0442\u044B \u0434\u043B\u044F "
              "\u043F\u0440\u0435\u043E\u0431\u0440\u0430\u0437\u043E\u0432\u0430\u043D\u0438\u044F:\n"
              "  C:\\empty: \u0432 \u044D\u0442\u043E\u0439 \u043F\u0430\u043F\u043A\u0435 \u043D\u0435\u0442 "
              "\u043A\u0430\u0440\u0442 (.alm)\n"
              "\n\u041F\u0440\u0435\u043E\u0431\u0440\u0430\u0437\u043E\u0432\u044B\u0432\u0430\u0442\u044C "
              "\u043D\u0435\u0447\u0435\u0433\u043E: \u043A\u0430\u0440\u0442 \u043D\u0435\u0442.\n");
    EXPECT_TRUE(host.conversions.empty());
    EXPECT_EQ(status, kExitFailure);
}

}  // namespace
}  // namespace kovastep
