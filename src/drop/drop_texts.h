// The drop mode's own words, in the language of the user's Windows, and how
// a map's line is laid out on a console 80 columns wide. The tool's messages
// stay as they are; these are the only texts a player of the drop mode reads
// besides the banner.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/monster_counts.h"

namespace kovastep {

enum class DropLanguage {
    English,
    Russian,
};

// From GetUserDefaultUILanguage: Russian for every Russian language id.
DropLanguage dropLanguageFor(unsigned short languageId);

// A console window is 80 columns wide; a line of 80 would leave the cursor on
// the next line and its line end an empty one, so lines keep within 79.
inline constexpr std::size_t kConsoleColumns = 80;
inline constexpr std::size_t kLongestLine = kConsoleColumns - 1;

// Texts that stand whole, each ending with its line end unless it asks.
enum class DropText {
    FirstStart,  // after the usage, when started with nothing dropped
    MapsHeading,
    SubFoldersNotSearched,
    TemporaryFolderAdvice,
    EarlierResultsAdvice,
    Question,  // ends where the answer is typed
    NothingConverted,
    NoMaps,
    NoneConvertible,
    FailuresHeading,  // the failures again after a long run
    ProgramFilesAdvice,
    NotWritableAdvice,
    InUseAdvice,
    DiskFullAdvice,
    KeptAdvice,  // monsters kept for want of a known template
    PressEnter,  // no line end
};

// Only characters that a raster font of the language's console code page
// has (437 or 866), and lines within kLongestLine.
std::string_view dropText(DropText text, DropLanguage language);

// A line about one map of the listing.
enum class ListedNote {
    InTemporaryFolder,
    EarlierResult,  // with the map it was made from
    OriginalUnreadable,  // with the map it may have been made from
};

// A line about a dropped folder.
enum class FolderNote {
    NoMaps,
    MapsOnlyBelow,
};

// What became of a map, in the player's terms.
enum class MapFate {
    Converted,
    CopiedUnchanged,  // no units section
    NotAMap,
    EmptyFile,
    NotSupported,
    MapGone,
    MapInUse,
    MapNotReadable,
    MapCanNotOpen,
    CanNotRead,
    NameTaken,
    FolderNotWritable,
    ProgramFilesNotWritable,
    DiskFull,
    FolderMissing,
    CanNotCreate,
    WriteFailed,
    InTemporaryFolder,
    OriginalUnreadable,  // may be an earlier result of a map that could not be read
    NameTooLong,  // the new map's name passes what the file system takes
    NoFreeName,   // every numbered name is taken
    DeviceName,   // Windows reads the map's name as a device's
    ZipArchive,   // a zip, not a map: to be extracted first
    Stopped,     // the run was stopped while the map was converted
    NotStarted,  // the run was stopped before the map
};

// A new map is written under its name with this added, and takes its own
// name only when whole: whatever ends the process, a file that looks like a
// finished map is one.
inline constexpr std::string_view kUnfinishedSuffix = ".unfinished";

// What a failed map's unfinished new file became.
enum class UnfinishedFile {
    None,     // nothing was created
    Removed,  // the run removed the file it had created
    Left,     // it could not be removed
};

enum class LevelDirection {
    Up,
    Down,
};

struct MapLine {
    std::string_view map;      // the map's name, UTF-8
    std::string_view newMap;   // the new map's name, UTF-8
    MapFate fate;
    LevelDirection direction;
    MonsterCounts monsters;
    UnfinishedFile unfinished = UnfinishedFile::None;
};

// A folder's path over the lines of its maps, on as many lines as it needs.
std::string folderLine(std::string_view folder);

// "  castle.alm -> castle1.alm: 26 monsters one level up", or the map's
// name and why it was not converted; two lines (the second indented) where
// one would not fit. Ends with its line end.
std::string mapLine(const MapLine& line, DropLanguage language);

std::string listedLine(std::string_view map, DropLanguage language);
std::string listedNoteLine(std::string_view map, ListedNote note, std::string_view madeFrom, DropLanguage language);
std::string folderNoteLine(std::string_view folder, FolderNote note, DropLanguage language);

// "Maps converted: 2 of 3."
std::string convertedCount(std::size_t converted, std::size_t of, DropLanguage language);

// After a stop: how many maps after the last one begun were not started, and
// how to convert them.
std::string notStartedNote(std::size_t notStarted, std::string_view lastBegun, DropLanguage language);

// The columns a line takes: one a character (every text here is in a code
// page of one column a character).
std::size_t columnsOf(std::string_view utf8);

}  // namespace kovastep
