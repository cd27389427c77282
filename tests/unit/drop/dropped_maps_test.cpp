// The drop mode's run over a host in memory: the screen it shows, the
// outcome of each map, the status, and what a stop leaves.
#include "drop/dropped_maps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/path_names.h"
#include "drop/drop_listing.h"
#include "fake_drop_system.h"

namespace kovastep {
namespace {

using namespace drop_testing;

// ---- Fates from outcomes -----------------------------------------------

struct FateCase {
    const char* name;
    MapOutcome outcome;
    MapFate fate;
    // Left out in the rows where nothing was known beforehand. The outcome alone then decides the
    // fate.
    MapFacts facts{};  // gathered before the run
};

class MapFateTest : public ::testing::TestWithParam<FateCase> {};

// The tool says "Destination file already exists." for any destination that
// cannot be made and "No source file found." for any source that cannot be
// opened; the drop mode says why.
TEST_P(MapFateTest, TheCauseTheSystemGave) {
    // fateOf weighs two sources: what the conversion reported, and what was gathered about the map
    // before it ran. The second can only be checked here by giving both together.
    EXPECT_EQ(fateOf(GetParam().outcome, GetParam().facts), GetParam().fate);
}

// The same cause reads differently by the end it came with: NotFound is MapGone for a source and
// FolderMissing for a destination. The facts refine a fate where they explain it: a new map under
// Program Files changes NoPermission, but DiskFull stays DiskFull. Where two facts hold, as for an
// empty zip, the empty file wins, since there is nothing in it to extract.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, MapFateTest,
    ::testing::ValuesIn(std::vector<FateCase>{
        {"Done", {MapEnd::Converted}, MapFate::Converted},
        {"NoChanges", {MapEnd::CopiedUnchanged}, MapFate::CopiedUnchanged},
        {"NotAMap", {MapEnd::NotAMap}, MapFate::NotAMap},
        {"NotSupported", {MapEnd::NotSupported}, MapFate::NotSupported},
        {"Gone", {MapEnd::SourceNotOpened, FileCause::NotFound}, MapFate::MapGone},
        {"InUse", {MapEnd::SourceNotOpened, FileCause::InUse}, MapFate::MapInUse},
        {"NoAccess", {MapEnd::SourceNotOpened, FileCause::NoPermission}, MapFate::MapNotReadable},
        {"OtherOpen", {MapEnd::SourceNotOpened, FileCause::Unknown}, MapFate::MapCanNotOpen},
        {"CanNotRead", {MapEnd::SourceUnreadable}, MapFate::CanNotRead},
        {"Taken", {MapEnd::DestinationNotCreated, FileCause::NameTaken}, MapFate::NameTaken},
        {"NotWritable", {MapEnd::DestinationNotCreated, FileCause::NoPermission}, MapFate::FolderNotWritable},
        {"FullAtCreate", {MapEnd::DestinationNotCreated, FileCause::DiskFull}, MapFate::DiskFull},
        {"FolderGone", {MapEnd::DestinationNotCreated, FileCause::NotFound}, MapFate::FolderMissing},
        {"OtherAtCreate", {MapEnd::DestinationNotCreated, FileCause::Unknown}, MapFate::CanNotCreate},
        {"FullWhileWriting", {MapEnd::DestinationNotWritten, FileCause::DiskFull}, MapFate::DiskFull},
        {"ReadOnlyWhileWriting", {MapEnd::DestinationNotWritten, FileCause::NoPermission}, MapFate::FolderNotWritable},
        {"OtherWhileWriting", {MapEnd::DestinationNotWritten, FileCause::Unknown}, MapFate::WriteFailed},
        {"Stopped", {MapEnd::Stopped}, MapFate::Stopped},
        // What was known of the map before its run.
        {"EmptyFile", {MapEnd::NotAMap}, MapFate::EmptyFile, {.emptyFile = true}},
        {"UnderProgramFiles", {MapEnd::DestinationNotCreated, FileCause::NoPermission}, MapFate::ProgramFilesNotWritable,
         {.newMapUnderProgramFiles = true}},
        {"UnderProgramFilesWhileWriting", {MapEnd::DestinationNotWritten, FileCause::NoPermission},
         MapFate::ProgramFilesNotWritable, {.newMapUnderProgramFiles = true}},
        {"UnderProgramFilesButFull", {MapEnd::DestinationNotCreated, FileCause::DiskFull}, MapFate::DiskFull,
         {.newMapUnderProgramFiles = true}},
        {"NameTooLong", {MapEnd::DestinationNotCreated, FileCause::NameTooLong}, MapFate::NameTooLong},
        {"ZipArchive", {MapEnd::NotAMap}, MapFate::ZipArchive, {.zipName = true}},
        {"EmptyZip", {MapEnd::NotAMap}, MapFate::EmptyFile, {.emptyFile = true, .zipName = true}},
        // The final name, given once the map is whole.
        {"TakenAtRename", {MapEnd::DestinationNotWritten, FileCause::NameTaken}, MapFate::NameTaken},
        {"FolderGoneAtRename", {MapEnd::DestinationNotWritten, FileCause::NotFound}, MapFate::FolderMissing},
        {"TooLongAtRename", {MapEnd::DestinationNotWritten, FileCause::NameTooLong}, MapFate::NameTooLong},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The two files of C:\maps are dropped apart, with folders between them, and in the wrong order.
// The screen must still show them under one heading, castle.alm before notes. The file notes has
// no .alm ending and is taken all the same, because it was dropped itself and not found in a
// folder.
const std::vector<DroppedItem> kDropped = {
    {L"C:\\maps\\notes", DiskEntryKind::File},
    {L"C:\\more", DiskEntryKind::Folder},
    {L"C:\\empty", DiskEntryKind::Folder},
    {L"C:\\maps\\castle.alm", DiskEntryKind::File},
    {L"C:\\campaign", DiskEntryKind::Folder},
};

void addFolders(FakeSystem& host) {
    host.folders[L"C:\\maps"] = {file(L"castle.alm"), file(L"notes")};
    // A folder named like a map is no map.
    host.folders[L"C:\\more"] = {file(L"b.ALM"), file(L"readme.txt"), file(L"a.alm"), folder(L"old.alm")};
    // This map lies one level below a folder that has maps of its own. It must show up neither in
    // the list nor in a note, because C:\more already has something to convert.
    host.folders[L"C:\\more\\old.alm"] = {file(L"c.alm")};
    host.folders[L"C:\\empty"] = {file(L"readme.txt")};
    // No map directly inside, but one in a sub-folder: this folder gets the note that its maps lie
    // deeper, where C:\empty gets the one that there are none.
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
    // The first answer, x, is neither + nor -, so the question comes a second time. The minus then
    // lowers, which is why each expected conversion has LevelMode::Lower.
    FakeSystem host(U"x\r-\r");
    addFolders(host);
    // Without contents the file would count as empty, and its line would say so in place of "not a
    // map". The key is in capitals, as the other contents in these tests are, while the dropped
    // path is not.
    host.contents[L"C:\\MAPS\\NOTES"] = Bytes(100, 0x20);
    host.results[L"C:\\maps\\notes"] = failed(MapEnd::NotAMap);
    host.results[L"C:\\more\\b.ALM"] = failed(MapEnd::DestinationNotCreated, FileCause::NoPermission);
    // 26 lowered, 1 already at level 1, 2 records without their mark, and 2 kept because no level
    // 2 is known for their kind. castle.alm is given no result and gets the fake's usual one, 6
    // moved and 3 already at the end.
    host.results[L"C:\\more\\a.alm"] = converted({26, 1, 2, {0, 2, 0, 0}});
    const Drop drop = runDrop(host, kDropped, GetParam().language);

    EXPECT_EQ(drop.screen, GetParam().screen);
    // Each written under its unfinished name; the whole ones renamed.
    const std::vector<Conversion> expected = {
        {L"C:\\maps\\castle.alm", L"C:\\maps\\castle1.alm", LevelMode::Lower},
        {L"C:\\maps\\notes", L"C:\\maps\\notes1.alm.unfinished", LevelMode::Lower},
        {L"C:\\more\\a.alm", L"C:\\more\\a1.alm", LevelMode::Lower},
        {L"C:\\more\\b.ALM", L"C:\\more\\b1.ALM.unfinished", LevelMode::Lower},
    };
    // The order counts as well as the content: folders as they were first dropped, and the names
    // sorted within each. The new names keep the map's own ending, so b.ALM gives b1.ALM, while
    // notes, which has none, gets .alm.
    EXPECT_TRUE(host.conversions == expected);
    // Two maps of four were converted, and one failure is enough for the failing status.
    EXPECT_EQ(drop.status, kExitFailure);
}

// The whole screen is compared, blank lines included. Both advices come after the count, first the
// one for the folder that could not be written to, then the one for the kept monsters. The advice
// about sub-folders stands before the question, while the user can still drop other folders.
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
         "    2 kept: no level 2 known for their kind,\n"
         "    2 unit records without their closing mark\n"
         "  b.ALM: not converted, no permission to write to this folder\n"
         "\nMaps converted: 2 of 4.\n"
         "\nThis program is not allowed to write to that folder. It may be on a CD, a\n"
         "write-protected memory stick or a read-only share. Copy the maps to a\n"
         "folder of your own, such as Documents, and drop them from there.\n"
         "\n"
         "kovastep kept some monsters as they were: no monster of their kind is known\n"
         "at the level they would go to. To change one, set its level in the map\n"
         "editor: the editor picks the right monster for that level.\n"},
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
         "    2 оставлены как были: для их вида неизвестен уровень 2,\n"
         "    2 записи юнитов без завершающей метки\n"
         "  b.ALM: не преобразована, нет права записи в эту папку\n"
         "\nПреобразовано карт: 2 из 4.\n"
         "\nПрограмме нельзя писать в эту папку. Она может быть на компакт-диске, на\n"
         "флешке с защитой от записи или в общей папке только для чтения. Скопируйте\n"
         "карты в свою папку, например в Документы, и перетащите их оттуда.\n"
         "\n"
         "Некоторых монстров kovastep оставил такими, как были: для их вида неизвестен\n"
         "монстр нужного уровня. Чтобы изменить такого монстра, поменяйте его\n"
         "уровень в редакторе карт: редактор сам подберёт нужного монстра.\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct EndingCase {
    const char* name;
    std::u32string keys;
    MapOutcome result;  // of every map
    // How many maps the run must have handed to the converter: 2 when an answer was given, 0 when
    // the question was left without one.
    std::size_t conversions;
    std::string ending;
    int status;
};

class DroppedMapsEndingTest : public ::testing::TestWithParam<EndingCase> {};

// Each row gives both maps the same result, so the status depends on the kind of outcome and not
// on a mix. The number of conversions is checked too, because a failing status alone would not
// show whether anything had been written.
TEST_P(DroppedMapsEndingTest, StatusZeroOnlyWhenEveryMapIsConverted) {
    const EndingCase& c = GetParam();
    FakeSystem host(c.keys);
    host.folders[L"C:\\maps"] = {file(L"a.alm"), file(L"b.alm")};
    for (const wchar_t* map : {L"C:\\maps\\a.alm", L"C:\\maps\\b.alm"}) host.results[map] = c.result;
    const Drop drop = runDrop(host, {{L"C:\\maps", DiskEntryKind::Folder}});
    EXPECT_EQ(drop.status, c.status);
    EXPECT_EQ(host.conversions.size(), c.conversions);
    // Just the end of the screen is compared; the list and the question before it are covered by
    // the screen test above.
    EXPECT_TRUE(drop.screen.ends_with(c.ending)) << drop.screen;
}


// The last three rows give a result that would count as success if a conversion ran, so the
// failing status and the 0 conversions show that none did. In the EndOfInput row the plus is typed
// but Enter never comes: a sign without Enter is no answer.
INSTANTIATE_TEST_SUITE_P(
    Endings, DroppedMapsEndingTest,
    ::testing::ValuesIn(std::vector<EndingCase>{
        {"EveryMapDone", U"+\r", converted({1, 0, 0}), 2,
         "  b.alm -> b1.alm: 1 monster one level up\n\nMaps converted: 2 of 2.\n", kExitSuccess},
        // A copy without a units section is not a converted map.
        {"NoUnitsSection", U"+\r", MapOutcome{MapEnd::CopiedUnchanged}, 2,
         "  b.alm -> b1.alm: no units section found, copied unchanged\n\nMaps converted: 0 of 2.\n", kExitFailure},
        {"DiskFullAtCreate", U"+\r", failed(MapEnd::DestinationNotCreated, FileCause::DiskFull), 2,
         "  b.alm: not converted, the disk is full\n\nMaps converted: 0 of 2.\n"
         "\nFree some space on the disk, or copy the maps to another disk and drop\nthem from there.\n",
         kExitFailure},
        {"HeldOpen", U"-\r", failed(MapEnd::SourceNotOpened, FileCause::InUse),
         2,
         "  b.alm: not converted, another program has it open\n\nMaps converted: 0 of 2.\n"
         "\nClose the program that has the map open (such as the map editor), then drop\nthe map again.\n",
         kExitFailure},
        {"Escape", U"\x1b", MapOutcome{MapEnd::Converted}, 0, kQuestion + "\n\nNothing was converted.\n", kExitFailure},
        {"EmptyLine", U"\r", MapOutcome{MapEnd::Converted}, 0, "\n\nNothing was converted.\n", kExitFailure},
        {"EndOfInput", U"+", MapOutcome{MapEnd::Converted}, 0, "+\n\nNothing was converted.\n", kExitFailure},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// A new map that was begun and not finished is removed, and the line says
// so; one that could not be removed is named to be deleted.
TEST(UnfinishedNewMapTest, RemovedWhereThisRunMadeIt) {
    for (const bool removable : {true, false}) {
        FakeSystem host(U"+\r");
        // When false, the fake refuses to delete, and the screen must name the file that stays
        // behind.
        host.removable = removable;
        host.folders[L"C:\\m"] = {file(L"a.alm"), file(L"b.alm"), file(L"c.alm")};
        // NewMapFile::Created says that this run made the destination, which is what allows the
        // run to delete it. The third map below fails without it: nothing is removed for it, and
        // its line says nothing of an unfinished file.
        host.results[L"C:\\m\\a.alm"] =
            failed(MapEnd::DestinationNotWritten, FileCause::DiskFull, NewMapFile::Created);
        host.results[L"C:\\m\\b.alm"] = failed(MapEnd::SourceUnreadable, FileCause::Unknown, NewMapFile::Created);
        host.results[L"C:\\m\\c.alm"] = failed(MapEnd::SourceUnreadable);
        const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
        // The files this run made, under the names they had while unfinished.
        const std::vector<std::wstring> expected = {L"C:\\m\\a1.alm.unfinished", L"C:\\m\\b1.alm.unfinished"};
        // The same list is expected in both passes, so the fake notes each attempt to remove,
        // including those it refuses.
        EXPECT_TRUE(host.removed == expected);
        // Cuts the screen after the last question, so that the report begins with the echoed
        // answer.
        const std::string report = drop.screen.substr(drop.screen.rfind(kQuestion) + kQuestion.size());
        // With the file removed, the first line fits whole: "  a.alm: not converted, the disk is
        // full," is 41 columns, and the rest adds 35 to make 76. The text for a file left behind
        // starts on a line of its own. The disk advice comes once, for a.alm; a map that could not
        // be read brings none.
        EXPECT_EQ(report, removable
                              ? "+\n\nC:\\m\n"
                                "  a.alm: not converted, the disk is full, the unfinished new map was removed\n"
                                "  b.alm: not converted, it could not be read in full,\n"
                                "    the unfinished new map was removed\n"
                                "  c.alm: not converted, it could not be read in full\n"
                                "\nMaps converted: 0 of 3.\n"
                                "\nFree some space on the disk, or copy the maps to another disk and drop\n"
                                "them from there.\n"
                              : "+\n\nC:\\m\n"
                                "  a.alm: not converted, the disk is full,\n"
                                "    delete the unfinished a1.alm.unfinished\n"
                                "  b.alm: not converted, it could not be read in full,\n"
                                "    delete the unfinished b1.alm.unfinished\n"
                                "  c.alm: not converted, it could not be read in full\n"
                                "\nMaps converted: 0 of 3.\n"
                                "\nFree some space on the disk, or copy the maps to another disk and drop\n"
                                "them from there.\n");
    }
}

TEST(NotWritableTest, TheProgramFilesAdviceOnlyUnderProgramFiles) {
    FakeSystem host(U"+\r");
    // Both folders count, the second being where 64-bit Windows puts 32-bit programs.
    host.programFiles = {L"C:\\Program Files", L"C:\\Program Files (x86)"};
    host.folders[L"C:\\Program Files (x86)\\Allods 2\\Maps"] = {file(L"a.alm")};
    // Its path begins with the letters of "C:\Program Files" but is not inside that folder. A
    // comparison by bare prefix would give this map the wrong advice.
    host.folders[L"C:\\Program Files Old"] = {file(L"b.alm")};
    for (const wchar_t* map : {L"C:\\Program Files (x86)\\Allods 2\\Maps\\a.alm", L"C:\\Program Files Old\\b.alm"}) {
        host.results[map] = failed(MapEnd::DestinationNotCreated, FileCause::NoPermission);
    }
    const std::string programFiles(dropText(DropText::ProgramFilesAdvice, DropLanguage::English));
    const std::string other(dropText(DropText::NotWritableAdvice, DropLanguage::English));
    // Each folder alone, then both: the advice of each, once.
    const Drop inProgramFiles = runDrop(host, {{L"C:\\Program Files (x86)\\Allods 2\\Maps", DiskEntryKind::Folder}});
    EXPECT_TRUE(inProgramFiles.screen.ends_with("\n" + programFiles)) << inProgramFiles.screen;
    // Sets the fake back to the first key, so that the next drop on the same host reads the same
    // answer again. Without it the question would meet the end of the input and nothing would be
    // converted.
    host.keysRead = 0;
    const Drop elsewhere = runDrop(host, {{L"C:\\Program Files Old", DiskEntryKind::Folder}});
    // The end is matched from the count line on, so that no other advice can stand between the
    // count and this one.
    EXPECT_TRUE(elsewhere.screen.ends_with("of 1.\n\n" + other)) << elsewhere.screen;
    host.keysRead = 0;
    const Drop both = runDrop(host, {{L"C:\\Program Files (x86)\\Allods 2\\Maps", DiskEntryKind::Folder},
                                     {L"C:\\Program Files Old", DiskEntryKind::Folder}});
    // The order is fixed, Program Files first, with one blank line between the two, although the
    // maps failed for the same cause.
    EXPECT_TRUE(both.screen.ends_with("of 2.\n\n" + programFiles + "\n" + other)) << both.screen;
}

// Both maps come back from the converter as NotAMap, so the two different lines must come from the
// size learnt about each file beforehand. The first has no contents set and counts as empty; the
// second has 5 bytes.
TEST(EmptyFileTest, ANotAMapOfNoBytesIsAnEmptyFile) {
    FakeSystem host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"a.alm"), file(L"b.alm")};
    host.contents[L"C:\\M\\B.ALM"] = Bytes(5, 0x20);
    for (const wchar_t* map : {L"C:\\m\\a.alm", L"C:\\m\\b.alm"}) host.results[map] = failed(MapEnd::NotAMap);
    const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    EXPECT_NE(drop.screen.find("  a.alm: not converted, an empty file\n  b.alm: not converted, this file is not a map\n"),
              std::string::npos)
        << drop.screen;
}

// A new map is written under its unfinished name and takes its own only
// when whole, by a rename that puts it over nothing; a name taken in the
// meantime fails the map, and its unfinished file goes.
TEST(WholeNewMapTest, TakesItsNameOnlyWhenWholeAndNeverOverAFile) {
    FakeSystem host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"a.alm"), file(L"b.alm"), file(L"c.alm")};
    // This map breaks off after its new file was made. It must leave no rename behind, and its
    // unfinished file must be removed.
    host.results[L"C:\\m\\c.alm"] = failed(MapEnd::SourceUnreadable, FileCause::Unknown, NewMapFile::Created);
    const Drop first = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    // Each whole map has one rename, from its own unfinished name, in the order of the run. The
    // third map is missing from the list because it failed.
    const std::vector<std::pair<std::wstring, std::wstring>> renames = {
        {L"C:\\m\\a1.alm.unfinished", L"C:\\m\\a1.alm"}, {L"C:\\m\\b1.alm.unfinished", L"C:\\m\\b1.alm"}};
    EXPECT_TRUE(host.renames == renames);
    // Looks at the folder itself as well as at the list of renames: the new name is there and the
    // unfinished one is gone.
    EXPECT_TRUE(host.existing(L"C:\\m\\a1.alm") && !host.existing(L"C:\\m\\a1.alm.unfinished"));
    EXPECT_FALSE(host.existing(L"C:\\m\\c1.alm")) << "a map not whole never has its name";
    EXPECT_TRUE(host.removed == std::vector<std::wstring>{L"C:\\m\\c1.alm.unfinished"});

    FakeSystem taken(U"+\r");
    taken.folders[L"C:\\m"] = {file(L"a.alm")};
    // The conversion succeeds here and the last step fails, as if another program had made a1.alm
    // while the map was being written. The map then counts as failed, though all of it was
    // written.
    taken.renameFails = FileCause::NameTaken;
    const Drop drop = runDrop(taken, {{L"C:\\m", DiskEntryKind::Folder}});
    EXPECT_NE(drop.screen.find("  a.alm: not converted, the name a1.alm was taken in the meantime,\n"
                               "    the unfinished new map was removed\n"),
              std::string::npos)
        << drop.screen;
    EXPECT_TRUE(taken.removed == std::vector<std::wstring>{L"C:\\m\\a1.alm.unfinished"});
    EXPECT_EQ(drop.status, kExitFailure);
}

// An unfinished file of a map's new name, left by a run ended by force, is
// removed by the next drop, and the map made again.
TEST(WholeNewMapTest, AnUnfinishedFileLeftBeforeIsRemovedAndTheMapMade) {
    FakeSystem host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"a.alm")};
    // The file left over does not use up the name a1.alm: the new map still gets it, and not a
    // numbered one. The name is in capitals here and in small letters where it is removed, so the
    // two are matched without regard to case.
    host.otherFiles.insert(L"C:\\M\\A1.ALM.UNFINISHED");
    const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    // One removal is expected, that of the old file. The map's own unfinished file is renamed when
    // whole and does not come up here.
    EXPECT_TRUE(host.removed == std::vector<std::wstring>{L"C:\\m\\a1.alm.unfinished"});
    EXPECT_EQ(host.conversions.size(), 1u);
    EXPECT_NE(drop.screen.find("  a.alm -> a1.alm: 6 monsters one level up"), std::string::npos) << drop.screen;
    EXPECT_EQ(drop.status, kExitSuccess);
}

// Reasons the system cannot give: a map named as a device, a zip dropped
// for a map, a map whose every numbered name is taken.
TEST(TrueReasonTest, DeviceNamesZipsAndNoFreeName) {
    FakeSystem host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"aux.alm"), file(L"maps.zip"), file(L"full.alm")};
    // Windows reserves AUX with an ending too, so aux.alm cannot be handled as an ordinary file.
    host.devices.insert(L"AUX.ALM");
    host.results[L"C:\\m\\maps.zip"] = failed(MapEnd::NotAMap);
    // The zip needs some bytes, since an empty file is reported as empty whatever its name.
    host.contents[L"C:\\M\\MAPS.ZIP"] = Bytes(30, 0x50);
    host.otherFiles.insert(L"C:\\M\\FULL1.ALM");
    // Together with "full1.alm" this takes 1 + 9998 = 9999 names, every one up to "full1
    // (9999).alm". One fewer would leave the map a free name, and it would be converted.
    for (unsigned twin = 2; twin <= 9999; ++twin) {
        host.otherFiles.insert(L"C:\\M\\FULL1 (" + std::to_wstring(twin) + L").ALM");
    }
    const std::vector<DroppedItem> dropped = {{L"C:\\m\\aux.alm", DiskEntryKind::File},
                                              {L"C:\\m\\maps.zip", DiskEntryKind::File},
                                              {L"C:\\m\\full.alm", DiskEntryKind::File}};
    const Drop drop = runDrop(host, dropped);
    for (const char* line : {"  aux.alm: not converted, Windows keeps this name for a device: rename the map\n",
                             "  maps.zip: not converted,\n"
                             "    this is a zip archive: extract it first (\"Extract All\"), then drop the maps\n",
                             "  full.alm: not converted, every name for its new map, up to (9999), is taken\n"}) {
        EXPECT_NE(drop.screen.find(line), std::string::npos) << line << "\n" << drop.screen;
    }
    // The device name and the map without a free name are refused before the converter is called.
    // The check has to stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(host.conversions.size(), 1u) << "only the zip is read";
    EXPECT_TRUE(host.conversions[0].source == L"C:\\m\\maps.zip");
}

// Every dropped item is told: two files whose names match but for case (a
// folder that tells case apart) are two maps with new names of their own; a
// possible earlier result whose map cannot be read is named, not converted;
// a name gone since the drop is named.
TEST(EveryMapToldTest, TwinsByCaseUnreadableOriginalsAndNamesGone) {
    FakeSystem host(U"+\r");
    host.folders[L"C:\\m"] = {file(L"castle.alm"), file(L"CASTLE.alm"), file(L"keep.alm"), file(L"keep1.alm")};
    // The ids share their first part and differ in the second, so these are two files in spite of
    // names that match without case. With one id for both they could be taken for the same map
    // dropped twice.
    host.exactIds[L"C:\\m\\castle.alm"] = {7, 1};
    host.exactIds[L"C:\\m\\CASTLE.alm"] = {7, 2};
    // Both files are 64 bytes long, and keep1.alm has the name that keep.alm's new map would get.
    // Whether it was made from keep.alm takes a look into both, and keep.alm cannot be read, so
    // the question stays open.
    host.contents[L"C:\\M\\KEEP.ALM"] = Bytes(64, 1);
    host.contents[L"C:\\M\\KEEP1.ALM"] = Bytes(64, 2);
    host.unreadable.insert(L"C:\\M\\KEEP.ALM");
    host.results[L"C:\\m\\keep.alm"] = failed(MapEnd::SourceNotOpened, FileCause::InUse);
    host.results[L"C:\\m\\gone.alm"] = failed(MapEnd::SourceNotOpened, FileCause::NotFound);
    // The missing file is dropped by itself but belongs to the same folder, so it is listed there
    // in its sorted place, between CASTLE.alm and keep.alm.
    const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}, {L"C:\\m\\gone.alm", DiskEntryKind::Missing}});
    EXPECT_NE(drop.screen.find("C:\\m\n  castle.alm\n  CASTLE.alm\n  gone.alm\n  keep.alm\n"
                               "  keep1.alm: may have been made from keep.alm,\n"
                               "    which could not be read: close the program that has it open,\n"
                               "    then drop again\n"),
              std::string::npos)
        << drop.screen;
    // The second twin becomes CASTLE1 (2).alm because castle1.alm is already promised to the
    // first, and on a file system that ignores case the two would be one file. keep1.alm is told
    // twice, in the list and again in the report.
    for (const char* line : {"  castle.alm -> castle1.alm: ", "  CASTLE.alm -> CASTLE1 (2).alm: ",
                             "  gone.alm: not converted, it is no longer there (moved or deleted)\n",
                             "  keep.alm: not converted, another program has it open\n",
                             "  keep1.alm: not converted,\n    it may have been made from a map that could not be read\n"}) {
        EXPECT_NE(drop.screen.find(line), std::string::npos) << line << "\n" << drop.screen;
    }
    // keep.alm and gone.alm are still tried, and the system's answer gives their reason. keep1.alm
    // is held back, since converting it could move the level of a finished result a second time.
    EXPECT_EQ(host.conversions.size(), 4u) << "castle.alm, CASTLE.alm, gone.alm and keep.alm";
    EXPECT_EQ(drop.status, kExitFailure);
}

// A new name longer than a file system takes is told as such before Windows
// is asked, whose answer differs between versions; one that just fits is
// written under an unfinished name that fits too.
TEST(TrueReasonTest, ANewNameTooLongIsToldAndOneThatFitsIsMade) {
    FakeSystem host(U"+\r");
    // The new name puts a 1 before the ending: 250 + 1 + 4 = 255. The other map has one letter
    // more and comes to 256, so the two stand on either side of the limit.
    const std::wstring fits = std::wstring(250, L'f') + L".alm";   // its new name: 255
    const std::wstring tooLong = std::wstring(251, L't') + L".alm";  // 256
    host.folders[L"C:\\m"] = {{fits, DiskEntryKind::File}, {tooLong, DiskEntryKind::File}};
    const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    ASSERT_EQ(host.conversions.size(), 1u);
    // The map has its full name in the end; a shortened one is used just while it is being
    // written.
    EXPECT_TRUE(host.conversions[0].destination == L"C:\\m\\" + std::wstring(250, L'f') + L"1.alm");
    ASSERT_EQ(host.renames.size(), 1u);
    const std::wstring unfinished(nameOf(host.renames[0].first));
    // Simply adding ".unfinished" would give 255 + 11 = 266 characters, too many for a file name.
    // The name has to be cut so that it comes to the limit exactly and still ends in the mark by
    // which an unfinished file is known.
    EXPECT_EQ(unfinished.size(), kLongestFileName);
    EXPECT_TRUE(unfinished.ends_with(L".unfinished"));
    // Only the tail of the line is looked for, because the long name before it is broken over
    // several lines.
    EXPECT_NE(drop.screen.find("1.alm would be too long: rename the map shorter,\n    or move it to a shorter folder\n"),
              std::string::npos)
        << drop.screen;
    EXPECT_EQ(drop.status, kExitFailure);
}

// Ctrl+C, Ctrl+Break or a closed window stop the run after the map at hand:
// the maps after it are not started, and the screen says which.
TEST(StopTest, TheMapsAfterTheStopAreNotStarted) {
    // The stop comes during the second of three maps, in two ways. In the first pass that map is
    // still finished and gets its name; in the second it breaks off and its unfinished file is
    // removed. The third map is not begun in either.
    for (const bool whileConverting : {false, true}) {
        FakeSystem host(U"+\r");
        host.folders[L"C:\\m"] = {file(L"a.alm"), file(L"b.alm"), file(L"c.alm")};
        host.stopAfter = 2;
        host.stopWhileConverting = whileConverting;
        const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
        EXPECT_EQ(host.conversions.size(), 2u);
        // Armed for the conversions alone, and at rest, disarmed, after them.
        std::vector<std::string> log = {"flush", "key (Ctrl+C ends 1)", "key (Ctrl+C ends 1)", "convert (Ctrl+C stops)",
                                        "rename C:\\m\\a1.alm.unfinished C:\\m\\a1.alm", "convert (Ctrl+C stops)"};
        log.push_back(whileConverting ? "remove C:\\m\\b1.alm.unfinished"
                                      : "rename C:\\m\\b1.alm.unfinished C:\\m\\b1.alm");
        EXPECT_EQ(host.log, log);
        // A stop must not leave the handling of Ctrl+C armed once the run is over, or a later
        // press would be taken as a request that nobody reads.
        EXPECT_TRUE(host.interrupts().isAtRest());
        EXPECT_EQ(host.interruptState(), "");
        const std::string report = drop.screen.substr(drop.screen.rfind(kQuestion) + kQuestion.size());
        // The count follows the second map: 1 of 3 when it broke off, 2 of 3 when it was finished.
        // The stop line names b.alm in both passes, since it was the last map started.
        EXPECT_EQ(report, std::string("+\n\nC:\\m\n  a.alm -> a1.alm: 6 monsters one level up, 3 already at level 4\n") +
                              (whileConverting
                                   ? "  b.alm: not converted, the run was stopped, the unfinished new map was removed\n"
                                   : "  b.alm -> b1.alm: 6 monsters one level up, 3 already at level 4\n") +
                              "\nMaps converted: " + (whileConverting ? "1" : "2") + " of 3.\n"
                              "Stopped: the map after b.alm was not started\n"
                              "Drop the same maps again to convert them: those made now will be left out.\n");
        // Even when both maps that were started came out whole, the third was not made, and that
        // is a failure.
        EXPECT_EQ(drop.status, kExitFailure);
        EXPECT_EQ(host.removed.size(), whileConverting ? 1u : 0u);
    }
}

// Lines are held while maps come fast, and shown before a map that may take
// long, so that nothing done waits on it unseen.
TEST(PacedLinesTest, WhatIsDoneIsShownBeforeALargeMap) {
    FakeSystem host(U"+\r");
    // With the clock standing still, no line can appear merely because time went by. What is shown
    // early is then shown because of the next map's size.
    host.tick = 0;  // every map quick
    // The last field is the file's size: 9000 bytes for the first two maps and 800 << 20, or
    // 838,860,800 bytes, for the third.
    host.folders[L"C:\\m"] = {{L"a.alm", DiskEntryKind::File, 9000},
                               {L"b.alm", DiskEntryKind::File, 9000},
                               {L"c.alm", DiskEntryKind::File, 800u << 20}};
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    // The fake keeps a copy of what the screen holds as each conversion begins, so it must know
    // the output before the run starts. That is why the console and the session are set up by hand
    // here.
    host.screen = &output;
    DropSession session(host);
    runDroppedMaps({{L"C:\\m", DiskEntryKind::Folder}}, DropLanguage::English, session, console);
    ASSERT_EQ(host.shownAtConversion.size(), 3u);
    const std::string aLine = "  a.alm -> a1.alm:", bLine = "  b.alm -> b1.alm:";
    // Index 1 is the screen as b.alm began: a's line is still held back. Index 2 is the screen as
    // c.alm began, where b's line must be out. The last line has no later map to bring it out, so
    // it is looked for after the run.
    EXPECT_EQ(host.shownAtConversion[1].find(aLine), std::string::npos) << "a's line was written at once";
    EXPECT_NE(host.shownAtConversion[2].find(bLine), std::string::npos) << "b's line waits on the large map";
    EXPECT_NE(output.text().find("  c.alm -> c1.alm:"), std::string::npos);
}

// Past a screenful, the failures are named again at the end.
TEST(LongRunTest, TheFailuresAgainAfterTheCount) {
    FakeSystem host(U"+\r");
    // 25 maps are enough for the report to pass a screenful, and the one failure, m7.alm, would
    // have scrolled away by the end.
    for (int i = 1; i <= 25; ++i) {
        const std::wstring name = L"m" + std::to_wstring(i) + L".alm";
        host.folders[L"C:\\m"].push_back({name, DiskEntryKind::File});
    }
    host.results[L"C:\\m\\m7.alm"] = failed(MapEnd::NotAMap);
    host.contents[L"C:\\M\\M7.ALM"] = Bytes(50, 0x20);
    const Drop drop = runDrop(host, {{L"C:\\m", DiskEntryKind::Folder}});
    // The failure is repeated under its folder's path, as in the report, because a name alone
    // would not say where the map lies.
    EXPECT_TRUE(drop.screen.ends_with(
        "\nMaps converted: 24 of 25.\nNot converted:\nC:\\m\n  m7.alm: not converted, this file is not a map\n"))
        << drop.screen;

    // Stopped in the middle of a map: that map and those after it are told
    // just above, never named again among the failures.
    FakeSystem stopped(U"+\r");
    stopped.folders = host.folders;
    stopped.results = host.results;
    stopped.contents = host.contents;
    // The run stops in the 22nd map. m7 failed and m22 broke off, so 22 - 2 = 20 were converted,
    // and m23 to m25 make the 3 not started. This needs the names in the order of their numbers:
    // sorted letter by letter, m10 would come before m2 and the 22nd map would be m6.
    stopped.stopAfter = 22;
    stopped.stopWhileConverting = true;
    const Drop stop = runDrop(stopped, {{L"C:\\m", DiskEntryKind::Folder}});
    EXPECT_TRUE(stop.screen.ends_with("\nMaps converted: 20 of 25.\n"
                                      "Stopped: the 3 maps after m22.alm were not started\n"
                                      "Drop the same maps again to convert them: those made now will be left out.\n"
                                      "Not converted:\nC:\\m\n  m7.alm: not converted, this file is not a map\n"))
        << stop.screen;
}


// Ends in a backslash, so a file name can be added to it directly.
const std::wstring kTemporary = L"C:\\Users\\anna\\AppData\\Local\\Temp\\";

TEST(TemporaryFolderTest, AMapFromAnOpenedArchiveIsListedWithTheReasonAndNotConverted) {
    FakeSystem host(U"+\r");
    host.temporary = kTemporary;
    const std::wstring inArchive = kTemporary + L"Temp1_maps.zip\\castle.alm";
    // Only under the folder: a name that merely begins the same is elsewhere.
    const std::wstring beside = L"C:\\Users\\anna\\AppData\\Local\\Temporary\\castle.alm";
    const Drop drop = runDrop(host, {{inArchive, DiskEntryKind::File}, {beside, DiskEntryKind::File}});
    const std::vector<Conversion> expected = {{beside, L"C:\\Users\\anna\\AppData\\Local\\Temporary\\castle1.alm",
                                               LevelMode::Raise}};
    // The one conversion is that of the map beside the temporary folder. The other was refused on
    // its path alone, without being opened.
    EXPECT_TRUE(host.conversions == expected);
    // The reason and the advice stand before the question, so the user can turn back and extract
    // the archive before anything is converted.
    EXPECT_EQ(drop.screen.substr(0, drop.screen.find(kQuestion)),
              "\nMaps to convert:\n"
              "C:\\Users\\anna\\AppData\\Local\\Temp\\Temp1_maps.zip\n"
              "  castle.alm: in a temporary folder, will not be converted\n"
              "C:\\Users\\anna\\AppData\\Local\\Temporary\n"
              "  castle.alm\n"
              "\nMaps in a temporary folder were opened straight from an archive, and new\n"
              "maps there would be lost. Extract the archive first (\"Extract All\"), then\n"
              "drop the maps from the extracted folder.\n");
    // The refused map is told again in the report and counts in the total, so the result is 1 of 2
    // and the status a failure. The advice is not repeated at the end.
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

TEST(NothingToAskTest, NoMapsOrNoneThatCanBeConverted) {
    FakeSystem empty(U"+\r");
    addFolders(empty);
    // C:\empty holds a readme.txt and nothing else, so the folder is named with its note and the
    // run ends without asking for a direction.
    const Drop none = runDrop(empty, {{L"C:\\empty", DiskEntryKind::Folder}}, DropLanguage::Russian);
    EXPECT_EQ(none.screen,
              "\nКарты для преобразования:\n"
              "C:\\empty: в этой папке нет карт (.alm)\n"
              "\nКарт для преобразования нет.\n");
    EXPECT_EQ(none.status, kExitFailure);

    FakeSystem archived(U"+\r");
    archived.temporary = kTemporary;
    // A map was found here but may not be converted, so the closing words differ: there are maps
    // in the list, yet none of them can be used.
    const Drop refused = runDrop(archived, {{kTemporary + L"castle.alm", DiskEntryKind::File}});
    EXPECT_TRUE(refused.screen.ends_with("\nNone of the listed maps can be converted.\n")) << refused.screen;
    EXPECT_EQ(refused.status, kExitFailure);
    // An answer was ready in both hosts. That no key was read shows that the question was not
    // asked, and not merely that its answer was ignored.
    for (const FakeSystem* host : {&empty, &archived}) {
        EXPECT_TRUE(host->conversions.empty());
        EXPECT_EQ(host->keysRead, 0u);
    }
}


}  // namespace
}  // namespace kovastep
