// Whether a map is one this program made earlier from another, and the
// names it may bear.
#include "core/earlier_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fake_drop_system.h"

namespace kovastep {
namespace {

using namespace drop_testing;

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


// Where the sample's units section begins in the sample map.
std::size_t unitsStart() {
    const Bytes& map = sampleMap();
    const Bytes records = fixture::unitRecords(MapLayout::Layout13, fixture::sampleUnits(MapLayout::Layout13));
    return static_cast<std::size_t>(std::search(map.begin(), map.end(), records.begin(), records.end()) - map.begin());
}

// The sample, or its raised conversion, ending after the level byte of its
// fourth unit, a monster at level 3, and the byte after it: before its flags.
// The tool keeps that level as read; `level` sets the byte to another.
Bytes endingBeforeFlags(const Bytes& map, std::optional<Byte> level = std::nullopt) {
    const std::size_t end = unitsStart() + 3 * 48 + 12;
    Bytes cut(map.begin(), map.begin() + static_cast<std::ptrdiff_t>(end));
    if (level) cut[end - 2] = *level;
    return cut;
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
        // A map that ends before a monster's flags: its level stays as read.
        {"EndsBeforeTheFlags", endingBeforeFlags(sampleConverted(LevelMode::Raise), 3), endingBeforeFlags(sampleMap()),
         true},
        {"EndsBeforeTheFlagsLevelMoved", endingBeforeFlags(sampleConverted(LevelMode::Raise), 4),
         endingBeforeFlags(sampleMap()), false},
    }),
    [](const auto& info) { return std::string(info.param.name); });


}  // namespace
}  // namespace kovastep
