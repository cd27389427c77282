// The drop mode's words: each map's line, laid out within a console's width
// and in the characters its raster font has.
#include "drop/drop_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace kovastep {
namespace {

TEST(DropLanguageTest, RussianForEveryRussianLanguageId) {
    EXPECT_EQ(dropLanguageFor(0x0419), DropLanguage::Russian);  // ru-RU
    EXPECT_EQ(dropLanguageFor(0x0819), DropLanguage::Russian);  // ru-MD
    EXPECT_EQ(dropLanguageFor(0x0409), DropLanguage::English);  // en-US
    EXPECT_EQ(dropLanguageFor(0x0422), DropLanguage::English);  // uk-UA
}

constexpr LevelDirection kUp = LevelDirection::Up;
constexpr LevelDirection kDown = LevelDirection::Down;

struct LineCase {
    const char* name;
    MapFate fate;
    LevelDirection direction;
    MonsterCounts monsters;
    UnfinishedFile unfinished;
    std::string english;
    std::string russian;
};

class MapLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(MapLineTest, SaysWhatBecameOfTheMap) {
    const LineCase& c = GetParam();
    const MapLine line{"castle.alm", "castle1.alm", c.fate, c.direction, c.monsters, c.unfinished};
    EXPECT_EQ(mapLine(line, DropLanguage::English), c.english);
    EXPECT_EQ(mapLine(line, DropLanguage::Russian), c.russian);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MapLineTest,
    ::testing::ValuesIn(std::vector<LineCase>{
        {"Raised", MapFate::Converted, kUp, {26, 1, 0}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 26 monsters one level up, 1 already at level 4\n",
         "  castle.alm -> castle1.alm: 26 монстров на уровень выше, 1 уже на 4-м уровне\n"},
        {"OneLowered", MapFate::Converted, kDown, {1, 0, 0}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 1 monster one level down\n",
         "  castle.alm -> castle1.alm: 1 монстр на уровень ниже\n"},
        {"RussianFewForm", MapFate::Converted, kDown, {22, 3, 0}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 22 monsters one level down, 3 already at level 1\n",
         "  castle.alm -> castle1.alm: 22 монстра на уровень ниже, 3 уже на 1-м уровне\n"},
        {"RussianManyFormOfTeens", MapFate::Converted, kUp, {11, 0, 0}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 11 monsters one level up\n",
         "  castle.alm -> castle1.alm: 11 монстров на уровень выше\n"},
        {"RussianManyFormOfTwelve", MapFate::Converted, kUp, {12, 0, 0}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 12 monsters one level up\n",
         "  castle.alm -> castle1.alm: 12 монстров на уровень выше\n"},
        {"RussianManyFormOfFourteen", MapFate::Converted, kUp, {14, 0, 114, {0, 0, 21, 0}}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 14 monsters one level up,\n"
         "    21 kept: no level 3 known for their kind,\n"
         "    114 unit records without their closing mark\n",
         "  castle.alm -> castle1.alm: 14 монстров на уровень выше,\n"
         "    21 оставлен как был: для его вида неизвестен уровень 3,\n"
         "    114 записей юнитов без завершающей метки\n"},
        {"AllAtTheTop", MapFate::Converted, kUp, {0, 5, 0}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 5 already at level 4\n",
         "  castle.alm -> castle1.alm: 5 уже на 4-м уровне\n"},
        {"NoMonsters", MapFate::Converted, kUp, {0, 0, 0}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: no monsters in the units section\n",
         "  castle.alm -> castle1.alm: в секции юнитов нет монстров\n"},
        {"RecordsCutShort", MapFate::Converted, kUp, {3, 0, 2}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 3 monsters one level up,\n"
         "    2 unit records without their closing mark\n",
         "  castle.alm -> castle1.alm: 3 монстра на уровень выше,\n"
         "    2 записи юнитов без завершающей метки\n"},
        {"KeptForWantOfATemplate", MapFate::Converted, kUp, {3, 0, 0, {0, 0, 2, 0}}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 3 monsters one level up,\n"
         "    2 kept: no level 3 known for their kind\n",
         "  castle.alm -> castle1.alm: 3 монстра на уровень выше,\n"
         "    2 оставлены как были: для их вида неизвестен уровень 3\n"},
        {"KeptAtSeveralLevels", MapFate::Converted, kDown, {0, 4, 1, {1, 0, 2, 0}}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 4 already at level 1,\n"
         "    3 kept: no level 1 or 3 known for their kind,\n"
         "    1 unit record without its closing mark\n",
         "  castle.alm -> castle1.alm: 4 уже на 1-м уровне,\n"
         "    3 оставлены как были: для их вида неизвестны уровни 1 и 3,\n"
         "    1 запись юнита без завершающей метки\n"},
        {"OneKept", MapFate::Converted, kUp, {0, 0, 0, {0, 1, 0, 0}}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: 1 kept: no level 2 known for its kind\n",
         "  castle.alm -> castle1.alm:\n"
         "    1 оставлен как был: для его вида неизвестен уровень 2\n"},
        {"CopiedUnchanged", MapFate::CopiedUnchanged, kUp, {}, UnfinishedFile::None,
         "  castle.alm -> castle1.alm: no units section found, copied unchanged\n",
         "  castle.alm -> castle1.alm: секция юнитов не найдена,\n    карта скопирована без изменений\n"},
        {"NotAMap", MapFate::NotAMap, kUp, {}, UnfinishedFile::None,
         "  castle.alm: not converted, this file is not a map\n",
         "  castle.alm: не преобразована, файл не является картой\n"},
        {"Empty", MapFate::EmptyFile, kUp, {}, UnfinishedFile::None, "  castle.alm: not converted, an empty file\n",
         "  castle.alm: не преобразована, файл пустой\n"},
        {"InUse", MapFate::MapInUse, kUp, {}, UnfinishedFile::None,
         "  castle.alm: not converted, another program has it open\n",
         "  castle.alm: не преобразована, она открыта в другой программе\n"},
        {"Taken", MapFate::NameTaken, kUp, {}, UnfinishedFile::None,
         "  castle.alm: not converted, the name castle1.alm was taken in the meantime\n",
         "  castle.alm: не преобразована, имя castle1.alm тем временем оказалось занято\n"},
        // Nothing was made: nothing is told to be deleted.
        {"DiskFullAtCreate", MapFate::DiskFull, kUp, {}, UnfinishedFile::None,
         "  castle.alm: not converted, the disk is full\n", "  castle.alm: не преобразована, диск заполнен\n"},
        {"DiskFullWhileWriting", MapFate::DiskFull, kUp, {}, UnfinishedFile::Removed,
         "  castle.alm: not converted, the disk is full,\n    the unfinished new map was removed\n",
         "  castle.alm: не преобразована, диск заполнен, недописанная новая карта удалена\n"},
        {"UnfinishedLeft", MapFate::WriteFailed, kUp, {}, UnfinishedFile::Left,
         "  castle.alm: not converted, the new map could not be written in full,\n"
         "    delete the unfinished castle1.alm.unfinished\n",
         "  castle.alm: не преобразована, новую карту не удалось записать полностью,\n"
         "    удалите недописанную castle1.alm.unfinished\n"},
        {"Stopped", MapFate::Stopped, kUp, {}, UnfinishedFile::Removed,
         "  castle.alm: not converted, the run was stopped,\n    the unfinished new map was removed\n",
         "  castle.alm: не преобразована, преобразование остановлено,\n    недописанная новая карта удалена\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Code page 437's raster font has ASCII and no Cyrillic; 866's has both, and
// neither has typographic quotes or dashes.
bool rasterFontHas(char32_t c, DropLanguage language) {
    if (c >= 0x20 && c < 0x7F) return true;
    return language == DropLanguage::Russian && ((c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451);
}

std::u32string decoded(std::string_view utf8) {
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xC0) {
            text += static_cast<char32_t>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
        } else {
            text += lead;
            i += 1;
        }
    }
    return text;
}

// Every line within the console's width, in its font, and never two colons
// in one phrase ("Not converted: reason: ...").
void expectFits(std::string_view utf8, DropLanguage language, const std::string& label) {
    std::size_t start = 0;
    const std::u32string text = decoded(utf8);
    while (start < text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        const std::u32string line = text.substr(start, end - start);
        EXPECT_LE(line.size(), kLongestLine) << label << ": a line of " << line.size();
        for (char32_t c : line) EXPECT_TRUE(rasterFontHas(c, language)) << label << ": U+" << std::hex << +c;
        std::size_t colons = 0;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) colons += line[i] == U':' && line[i + 1] == U' ';
        EXPECT_LE(colons, 1u) << label;
        start = end + 1;
    }
}

constexpr DropLanguage kLanguages[] = {DropLanguage::English, DropLanguage::Russian};

TEST(DropTextTest, EveryTextFitsAConsoleAndItsRasterFont) {
    for (DropLanguage language : kLanguages) {
        for (int t = 0; t <= static_cast<int>(DropText::PressEnter); ++t) {
            const std::string_view text = dropText(static_cast<DropText>(t), language);
            ASSERT_FALSE(text.empty()) << t;
            expectFits(text, language, "text " + std::to_string(t));
        }
        // The question leaves room for the answer.
        const std::u32string question = decoded(dropText(DropText::Question, language));
        EXPECT_LE(question.size() - question.rfind(U'\n') - 1 + 2, kLongestLine);
    }
}

// Names as long as a map's are in practice: a longer one wraps where the
// console breaks it, and nothing can keep it whole.
const std::string kLongName = "the very last castle of the dark lord.alm";
const std::string kLongNewName = "the very last castle of the dark lord1 (12).alm";
constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();

TEST(DropTextTest, EveryMapLineFitsAtItsLongestNamesAndCounts) {
    for (DropLanguage language : kLanguages) {
        for (int o = 0; o <= static_cast<int>(MapFate::NotStarted); ++o) {
            for (UnfinishedFile unfinished : {UnfinishedFile::None, UnfinishedFile::Removed, UnfinishedFile::Left}) {
                for (LevelDirection direction : {kUp, kDown}) {
                    const MapLine line{kLongName, kLongNewName, static_cast<MapFate>(o), direction,
                                       {kMost, kMost, kMost, {0, 0, kMost, 0}}, unfinished};
                    expectFits(mapLine(line, language), language, "fate " + std::to_string(o));
                }
            }
        }
        for (ListedNote note : {ListedNote::InTemporaryFolder, ListedNote::EarlierResult}) {
            expectFits(listedNoteLine(kLongName, note, kLongName, language), language, "listed note");
        }
        for (FolderNote note : {FolderNote::NoMaps, FolderNote::MapsOnlyBelow}) {
            expectFits(folderNoteLine("C:\\Games\\Allods 2\\Maps\\Campaign", note, language), language, "folder note");
        }
        constexpr std::size_t kMostMaps = std::numeric_limits<std::size_t>::max();
        expectFits(convertedCount(kMostMaps, kMostMaps, language), language, "count");
        for (const std::size_t notStarted : {std::size_t{1}, kMostMaps}) {
            expectFits(notStartedNote(notStarted, kLongName, language), language, "not started");
        }
        expectFits(notStartedNote(3, "", language), language, "none started");
    }
}

// A name longer than a line (Windows takes 255 characters) is broken where
// the line ends, and every line after the first keeps the indent: an
// 80-column console never cuts a word, and the next map's line stands apart.
TEST(DropTextTest, NamesLongerThanALineBreakWithinItAndKeepTheIndent) {
    const std::string name = std::string(90, 'n') + ".alm";
    const std::string newName = std::string(90, 'n') + "1.alm";
    const std::string folder = "C:\\" + std::string(150, 'f');
    const std::string russianName = "замок-" + std::string(100, 'z') + ".alm";
    for (DropLanguage language : kLanguages) {
        const MapLine made{name, newName, MapFate::Converted, kUp, {26, 1, 0, {}}, UnfinishedFile::None};
        // The raster font of each language's code page has the name's letters.
        const std::string& ownName = language == DropLanguage::Russian ? russianName : name;
        const MapLine failedMap{ownName, newName, MapFate::NameTaken, kUp, {}, UnfinishedFile::Left};
        for (const std::string& text : {mapLine(made, language), mapLine(failedMap, language), listedLine(name, language),
                                        folderLine(folder), listedNoteLine(name, ListedNote::EarlierResult, name, language)}) {
            expectFits(text, language, text.substr(0, 20));
            std::size_t lines = 0;
            for (std::size_t start = 0; start < text.size(); start = text.find('\n', start) + 1, ++lines) {
                if (lines > 0) EXPECT_EQ(text.substr(start, 4), "    ") << text;
            }
            EXPECT_GT(lines, 1u) << text;
        }
    }
    // Nothing is lost in the breaking: the name reads whole once the breaks go.
    std::string joined = listedLine(name, DropLanguage::English);
    std::erase(joined, '\n');
    EXPECT_EQ(joined, "  " + name.substr(0, 77) + "    " + name.substr(77));
}

// The stop line names the maps not started by the number's own form.
TEST(DropTextTest, TheStopLineCountsTheMapsNotStartedInTheirForm) {
    struct Case {
        std::size_t notStarted;
        std::string_view english, russian;
    };
    const std::array<Case, 4> cases = {{
        {1, "Stopped: the map after a.alm was not started\n", "Остановлено: 1 карта после a.alm не начата\n"},
        {3, "Stopped: the 3 maps after a.alm were not started\n", "Остановлено: 3 карты после a.alm не начаты\n"},
        {12, "Stopped: the 12 maps after a.alm were not started\n", "Остановлено: 12 карт после a.alm не начаты\n"},
        {21, "Stopped: the 21 maps after a.alm were not started\n", "Остановлено: 21 карта после a.alm не начата\n"},
    }};
    for (const Case& c : cases) {
        const std::string english = notStartedNote(c.notStarted, "a.alm", DropLanguage::English);
        const std::string russian = notStartedNote(c.notStarted, "a.alm", DropLanguage::Russian);
        EXPECT_EQ(english.substr(0, english.find('\n') + 1), c.english);
        EXPECT_EQ(russian.substr(0, russian.find('\n') + 1), c.russian);
    }
}

}  // namespace
}  // namespace kovastep
