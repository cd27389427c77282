// Maps dropped on the program (or sent to it with Explorer's "Send to"): the
// program lists them, asks once whether to raise or lower, and converts each
// map as "kovastep MAP NAME1.alm MODE" would, beside the map, with one line a
// map that says what became of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "cli/console.h"
#include "drop/drop_texts.h"
#include "map/map_types.h"
#include "core/map_verdict.h"
#include "platform/windows_console.h"

namespace kovastep {

// The new map's name beside the source, and the twin of a taken one
// ("castle1.alm" with 2 gives "castle1 (2).alm"), by the rule of map_names.h.
std::wstring convertedMapName(std::wstring_view mapPath);
std::wstring twinMapName(std::wstring_view convertedPath, unsigned number);

// A file whose name ends in ".alm", in any case; ".alm" itself is one.
bool isMapName(std::wstring_view fileName);

// A path and a name inside it, with one separator between.
std::wstring pathInFolder(std::wstring_view folder, std::wstring_view name);

// The folder part of a path, without its last separator ("C:\maps" of
// "C:\maps\castle.alm"; "C:\" of "C:\castle.alm").
std::wstring_view folderOf(std::wstring_view path);

// The name after the last separator.
std::wstring_view nameOf(std::wstring_view path);

// How one map's run ended and what it counted.
struct MapResult {
    MapVerdict verdict;
    MonsterCounts monsters;
};

// What became of a map, from its verdict alone; the run refines it with what
// it asks the system (an empty file, a folder under Program Files).
MapOutcome outcomeOf(const MapVerdict& verdict);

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
using platform::FileId;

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
    // Whether the name is one Windows reads as a device or a file's stream,
    // without asking the disk.
    virtual bool isDeviceName(const std::wstring& path) = 0;
    // Two full paths name one file when their keys are equal: the system's
    // own comparison, every alphabet without regard to case.
    virtual std::wstring sameNameKey(const std::wstring& fullPath) = 0;
    // Explorer's order of two names: below, at or above 0.
    virtual int compareNames(const std::wstring& a, const std::wstring& b) = 0;
    // The user's temporary folder as a full path, or empty.
    virtual std::wstring temporaryFolder() = 0;
    // The Program Files folders as full paths.
    virtual std::vector<std::wstring> programFilesFolders() = 0;
    // Who a file is, whatever path reaches it.
    virtual std::optional<FileId> fileId(const std::wstring& path) = 0;
    virtual std::optional<std::uint64_t> fileSize(const std::wstring& path) = 0;
    // A map opened for reading; null when it cannot be.
    virtual std::unique_ptr<ByteSource> openMap(const std::wstring& path) = 0;
    virtual bool removeFile(const std::wstring& path) = 0;
    // The next key typed, or nothing at the end of input.
    virtual std::optional<char32_t> readKey() = 0;
    // A clock in milliseconds, for pacing the screen.
    virtual std::uint64_t milliseconds() = 0;

    // From the first map to the last: Ctrl+C, Ctrl+Break or a closing window
    // ask the run to stop, which it does after the map at hand.
    virtual void conversionsStart() = 0;
    virtual bool stopRequested() = 0;
    virtual void conversionsEnd() = 0;
    // One map converted as the command line would convert it, with nothing
    // shown; a stop requested ends it before its next block is written.
    virtual MapResult convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) = 0;
};

struct DroppedItem {
    std::wstring path;
    DiskEntryKind kind;  // File or Folder
};

// The whole drop mode after the banner: lists, asks, converts, sums up.
// Returns the exit status: 0 when every map to convert was converted,
// otherwise 1.
int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropHost& host, Console& console);

}  // namespace kovastep
