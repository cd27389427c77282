// What a drop lists: the maps, in order, each once, the new names, the
// earlier results left out, and the folders without maps.
#include "drop/drop_listing.h"

#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_drop_system.h"

namespace kovastep {
namespace {

using namespace drop_testing;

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

TEST(TwinMapNameTest, NumberBeforeTheExtension) {
    EXPECT_TRUE(twinMapName(L"C:\\maps\\castle1.alm", 2) == L"C:\\maps\\castle1 (2).alm");
    EXPECT_TRUE(twinMapName(L"C:\\my.maps\\castle1", 13) == L"C:\\my.maps\\castle1 (13)");
    EXPECT_TRUE(twinMapName(L"C:\\maps\\old.castle1.ALM", 3) == L"C:\\maps\\old.castle1 (3).ALM");
    // A name that is only an extension has no stem to put the number after.
    EXPECT_TRUE(twinMapName(L"C:\\maps\\.alm", 2) == L"C:\\maps\\.alm (2)");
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
    FakeSystem host(U"+\r");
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
    FakeSystem host(U"+\r");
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
    FakeSystem host(U"+\r");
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
    FakeSystem host(U"+\r");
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
    FakeSystem host(U"");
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
    FakeSystem host(U"+\r");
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
    FakeSystem host(U"+\r");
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
    FakeSystem host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"castle.alm"), file(L"castle1.alm")};
    host.contents[L"C:\\M\\CASTLE.ALM"] = sampleMap();
    host.contents[L"C:\\M\\CASTLE1.ALM"] = sampleConverted(LevelMode::Raise);
    runDrop(host, {{L"C:\\m\\castle1.alm", DiskEntryKind::File}});
    const std::vector<Conversion> expected = {{L"C:\\m\\castle1.alm", L"C:\\m\\castle11.alm", LevelMode::Raise}};
    EXPECT_TRUE(host.conversions == expected);
}


TEST(FolderNotesTest, EachFolderTellsWhereItsMapsAre) {
    FakeSystem host(U"");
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

}  // namespace
}  // namespace kovastep
