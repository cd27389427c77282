// Maps dropped on the program (or sent to it with Explorer's "Send to"): the
// program lists them, asks once whether to raise or lower, and converts each
// map as "kovastep MAP NAME1.alm MODE" would, beside the map, then says what
// became of each one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "console.h"
#include "map/map_types.h"
#include "map_verdict.h"
#include "platform/windows_console.h"

namespace kovastep {

// The new map's name beside the source, and the twin of a taken one
// ("castle1.alm" with 2 gives "castle1 (2).alm"), by the rule of map_names.h.
std::wstring convertedMapName(std::wstring_view mapPath);
std::wstring twinMapName(std::wstring_view convertedPath, unsigned number);

// A file whose name ends in ".alm", in any case.
bool isMapName(std::wstring_view fileName);

// A path and a name inside it, with one separator between.
std::wstring pathInFolder(std::wstring_view folder, std::wstring_view name);

// The folder part of a path, without its last separator ("C:\maps" of
// "C:\maps\castle.alm"; "C:\" of "C:\castle.alm").
std::wstring_view folderOf(std::wstring_view path);

// The name after the last separator.
std::wstring_view nameOf(std::wstring_view path);

// The drop mode's own lines follow the language of the user's Windows; the
// tool's messages stay as they are.
enum class DropLanguage {
    English,
    Russian,
};

// From GetUserDefaultUILanguage: Russian for every Russian language id.
DropLanguage dropLanguageFor(unsigned short languageId);

enum class DropText {
    MapsHeading,          // "Maps to convert:"
    FolderWithoutMaps,    // after a folder's name
    FolderMapsBelowOnly,  // after a folder's name: maps only in its sub-folders
    SubFoldersNotSearched,
    InTemporaryFolder,    // after a map's name in the list
    TemporaryFolderAdvice,
    Question,
    NothingConverted,  // the question was not answered
    NoMaps,            // nothing to ask about
    NewMap,            // before the new map's name
    CopiedUnchanged,   // before the copy's name
    NotConverted,      // before the reason
    MapsConverted,     // before "N of M."
    CountOf,           // between N and M
    NotConvertedHeading,
    NotWritableAdvice,
    PressEnter,
};

// Only characters that a raster font of the language's console code page has
// (437 or 866), and lines of 80 columns at most.
std::string_view dropText(DropText text, DropLanguage language);

// Why a map was not converted, or was copied unchanged, in the player's words.
enum class MapProblem {
    None,  // converted
    NoUnitsSection,
    NotAMap,
    NotSupported,
    CanNotOpen,
    CanNotRead,
    NameTaken,
    FolderNotWritable,
    DiskFull,
    FolderMissing,
    CanNotCreate,
    Incomplete,  // the new map was begun and not finished
    InTemporaryFolder,
    Failed,  // anything else
};

MapProblem problemOf(const MapVerdict& verdict);

// The reason on one line: the map's folder and the new map's name are named
// where the player needs them.
std::string problemText(MapProblem problem, DropLanguage language, std::wstring_view map, std::wstring_view newMap);

// What the user answered to the question.
enum class Answer {
    Raise,
    Lower,
    Cancel,    // Esc, Ctrl+Z, an empty line or the end of input
    AskAgain,  // a line that is neither "+" nor "-"
};

// The answer as it is typed, one key at a time, with the console's own line
// editing switched off so that Esc can end it.
class AnswerLine {
public:
    struct Step {
        std::optional<Answer> answer;  // set when the key ended the line
        std::string echo;              // what to show for the key
    };

    Step key(char32_t typed);

private:
    std::u32string line_;
};

using platform::DiskEntry;
using platform::DiskEntryKind;

// What the drop mode needs from the system.
class DropHost {
public:
    virtual ~DropHost() = default;
    // The files and folders directly inside a folder.
    virtual std::vector<DiskEntry> folderEntries(const std::wstring& folder) = 0;
    // The full path of a name, as the system makes it.
    virtual std::wstring fullPath(const std::wstring& path) = 0;
    // Whether anything of that name exists (a file, a folder, a device).
    virtual bool exists(const std::wstring& path) = 0;
    // Two full paths name one file when their keys are equal: the system's
    // own comparison, every alphabet without regard to case.
    virtual std::wstring sameNameKey(const std::wstring& fullPath) = 0;
    // Explorer's order of two names: below, at or above 0.
    virtual int compareNames(const std::wstring& a, const std::wstring& b) = 0;
    // The user's temporary folder as a full path, or empty.
    virtual std::wstring temporaryFolder() = 0;
    // The next key typed, or nothing at the end of input.
    virtual std::optional<char32_t> readKey() = 0;
    // One map converted as the command line would convert it; the console
    // shows its messages.
    virtual MapVerdict convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) = 0;
};

enum class DroppedKind {
    File,
    Folder,
};

struct DroppedItem {
    std::wstring path;
    DroppedKind kind;
};

// The whole drop mode after the banner: lists, asks, converts, sums up.
// Returns the exit status: 0 when every map ended with "Done!", otherwise 1.
int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropHost& host, Console& console);

}  // namespace kovastep
