// Maps dropped on the program (or sent to it with Explorer's "Send to"): the
// program lists them, asks once whether to raise or lower, and converts each
// map as "kovastep MAP NAME1.alm MODE" would, beside the map.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "map/map_types.h"

namespace kovastep {

// The new map's name beside the source: the stem, "1", then the source's own
// extension ("castle.alm" gives "castle1.alm"); a name without an extension
// gets "1.alm", and one that is only an extension (".alm") "map1.alm".
std::wstring convertedMapName(std::wstring_view mapPath);

// The maps of a folder from the names of the files directly inside it: those
// ending in ".alm" in any case, in name order (the letters A to Z without
// regard to case).
std::vector<std::wstring> mapsInFolder(std::vector<std::wstring> fileNames);

// A path and a name inside it, with one separator between.
std::wstring pathInFolder(std::wstring_view folder, std::wstring_view name);

// UTF-16 (or, where wchar_t is wider, UTF-32) text as UTF-8, for the console.
std::string utf8Of(std::wstring_view text);

// The drop mode's own lines follow the language of the user's Windows; the
// tool's messages stay as they are.
enum class DropLanguage {
    English,
    Russian,
};

// From GetUserDefaultUILanguage: Russian for every Russian language id.
DropLanguage dropLanguageFor(unsigned short languageId);

enum class DropText {
    MapsHeading,      // "Maps to convert:"
    FolderWithoutMaps,  // after a folder's name
    Question,
    NothingConverted,  // the question was not answered
    NoMaps,            // nothing to ask about
    MapsConverted,     // before "N of M."
};

std::string_view dropText(DropText text, DropLanguage language);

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

// What the drop mode needs from the system.
class DropHost {
public:
    virtual ~DropHost() = default;
    // The names of the files (not folders) directly inside a folder.
    virtual std::vector<std::wstring> filesInFolder(const std::wstring& folder) = 0;
    // The next key typed, or nothing at the end of input.
    virtual std::optional<char32_t> readKey() = 0;
    // One map converted as the command line would convert it; the console
    // shows its messages. Gives the message that ended the run.
    virtual Message convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) = 0;
};

enum class DroppedKind {
    File,
    Folder,
};

struct DroppedItem {
    std::wstring path;
    DroppedKind kind;
};

// The whole drop mode after the banner: lists, asks, converts. Returns the
// exit status: 0 when every map ended with "Done!", otherwise 1.
int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropHost& host, Console& console);

}  // namespace kovastep
