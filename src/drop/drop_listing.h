// What a drop holds, before anything is converted: its maps in Explorer's
// order, each once, those left out and why, the folders without maps, and
// the name each new map will have.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/path_names.h"
#include "drop/drop_session.h"
#include "drop/drop_texts.h"

namespace kovastep {

// The new map's name beside the source, and the twin of a taken one
// ("castle1.alm" with 2 gives "castle1 (2).alm"), by the rule of map_names.h.
std::wstring convertedMapName(std::wstring_view mapPath);
std::wstring twinMapName(std::wstring_view convertedPath, unsigned number);
// The longest name (its last part, in UTF-16 units) that NTFS, FAT32 and
// exFAT take. Windows reports a longer one in ways that differ (Wine says
// the file is not found), so the drop mode tells it before it asks.
inline constexpr std::size_t kLongestFileName = 255;

// The name a new map is written under until it is whole: within
// kLongestFileName wherever the new map's own name is.
std::wstring unfinishedMapName(std::wstring_view newMapPath);
// A file whose name ends in ".zip", in any case.
bool hasZipExtension(std::wstring_view fileName);

// A file whose name ends in ".alm", in any case; ".alm" itself is one.
bool isMapName(std::wstring_view fileName);

// Why a listed map is not to be converted.
enum class LeftOut {
    No,
    InTemporaryFolder,  // told, and counted as not converted
    EarlierResult,      // told, and not counted: it is a result, not a map to convert
    OriginalUnreadable,  // may be a result of a map that could not be read: told, and counted as not converted
};

// A map of the drop, as listed, and what became of it.
struct DroppedMap {
    std::wstring path;  // full path
    std::wstring key;   // for comparing names as the system does
    std::optional<std::uint64_t> size;  // as its folder's listing gave it
    LeftOut leftOut = LeftOut::No;
    std::wstring madeFrom;  // the map an earlier result was made from
    std::wstring newMap;
    MapFate fate = MapFate::NotStarted;
    MonsterCounts monsters;
    UnfinishedFile unfinished = UnfinishedFile::None;
};

struct FolderNoted {
    std::wstring folder;
    FolderNote note;
};

// What the drop's folders turned out to hold, before anything is converted.
struct DropListing {
    std::vector<DroppedMap> maps;
    std::vector<FolderNoted> folders;  // the folders without maps
    // The dropped folders and the names in them, as keys: a new name beside
    // a map of such a folder is looked up here, not on the disk.
    std::set<std::wstring> listedFolders;
    std::set<std::wstring> listedNames;
};

bool isConvertible(const DroppedMap& map);

// Whether a path is a folder or lies under it; both are keys of full paths.
bool isUnder(const std::wstring& pathKey, const std::wstring& folderKey);

// Every folder is read before anything is converted, so that the maps a run
// makes beside its sources are never taken for more maps.
DropListing listDrop(const std::vector<DroppedItem>& dropped, DropSession& host);

// Each new name once: not a file on disk, not a map of the drop, not a name
// given to another map of it.
void nameNewMaps(DropListing& listing, DropSession& host);

}  // namespace kovastep
