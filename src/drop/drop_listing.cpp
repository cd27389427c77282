#include "drop/drop_listing.h"

#include <algorithm>
#include <map>

#include "base/ascii_case.h"
#include "base/path_names.h"
#include "core/earlier_results.h"
#include "core/map_names.h"

namespace kovastep {

namespace {

constexpr std::wstring_view kMapExtension = L".alm";
// Twins are numbered up to this; past it the create is left to refuse.
constexpr unsigned kLastTwin = 9999;
// Folders looked into below a dropped folder without maps, to tell whether
// its maps are in sub-folders: enough for a game's tree, quick for a drive's.
constexpr std::size_t kFoldersLookedInto = 256;

}  // namespace

std::wstring convertedMapName(std::wstring_view mapPath) { return convertedMapName<wchar_t>(mapPath); }

std::wstring twinMapName(std::wstring_view convertedPath, unsigned number) {
    return twinMapName<wchar_t>(convertedPath, number);
}

bool isMapName(std::wstring_view fileName) { return endsWithIgnoringAsciiCase(fileName, kMapExtension); }

bool hasZipExtension(std::wstring_view fileName) { return endsWithIgnoringAsciiCase(fileName, L".zip"); }

std::wstring unfinishedMapName(std::wstring_view newMapPath) {
    std::wstring name(newMapPath);
    const std::size_t partLength = nameOf(newMapPath).size();
    if (partLength + kUnfinishedSuffix.size() > kLongestFileName && partLength <= kLongestFileName) {
        name.resize(name.size() - (partLength + kUnfinishedSuffix.size() - kLongestFileName));
    }
    for (const char c : kUnfinishedSuffix) name += static_cast<wchar_t>(c);
    return name;
}

bool isConvertible(const DroppedMap& map) { return map.leftOut == LeftOut::No; }

namespace {

// A folder's maps (the .alm files directly inside it) and its sub-folders,
// as full paths.
struct ListedFile {
    std::wstring path;
    std::optional<std::uint64_t> size;
};

struct FolderContents {
    std::vector<ListedFile> maps;
    std::vector<std::wstring> subFolders;
    std::vector<std::wstring> names;  // of everything in it
};

FolderContents contentsOf(DropSession& host, const std::wstring& folder) {
    FolderContents contents;
    for (const DiskEntry& entry : host.folderEntries(folder)) {
        contents.names.push_back(entry.name);
        if (entry.kind == DiskEntryKind::File && isMapName(entry.name)) {
            contents.maps.push_back({pathInFolder(folder, entry.name), entry.size});
        } else if (entry.kind == DiskEntryKind::Folder) {
            contents.subFolders.push_back(pathInFolder(folder, entry.name));
        }
    }
    return contents;
}

// Whether any of the folders, or a folder below them, holds a map; at most
// `budget` folders are looked into.
bool mapsBelow(DropSession& host, const std::vector<std::wstring>& folders, std::size_t& budget) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::wstring& folder) {
        if (budget == 0) return false;
        --budget;
        const FolderContents contents = contentsOf(host, folder);
        return !contents.maps.empty() || mapsBelow(host, contents.subFolders, budget);
    });
}

}  // namespace

bool isUnder(const std::wstring& pathKey, const std::wstring& folderKey) {
    std::wstring_view top = folderKey;
    while (!top.empty() && isPathSeparator(top.back())) top.remove_suffix(1);
    if (top.empty() || pathKey.size() < top.size() || pathKey.compare(0, top.size(), top) != 0) return false;
    return pathKey.size() == top.size() || isPathSeparator(pathKey[top.size()]);
}

namespace {

std::optional<std::uint64_t> sizeOf(const DroppedMap& map, DropSession& host) {
    return map.size ? map.size : host.fileSize(map.path);
}

// A map is an earlier result of another of the drop when its name is one
// this program gives that map's new map and its bytes are what it makes of
// it; only maps of one size are read.
void markEarlierResults(std::vector<DroppedMap>& maps, DropSession& host) {
    std::multimap<std::wstring, std::size_t> byNewName;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        byNewName.emplace(host.sameNameKey(convertedMapName(maps[i].path)), i);
    }
    for (DroppedMap& candidate : maps) {
        if (candidate.leftOut != LeftOut::No) continue;
        const auto [first, last] = byNewName.equal_range(host.sameNameKey(untwinnedName(candidate.path)));
        for (auto source = first; source != last; ++source) {
            const DroppedMap& original = maps[source->second];
            if (&original == &candidate) continue;
            const std::optional<std::uint64_t> size = sizeOf(candidate, host);
            if (!size || size != sizeOf(original, host)) continue;
            const std::unique_ptr<ByteSource> made = host.openMap(candidate.path);
            const std::unique_ptr<ByteSource> from = host.openMap(original.path);
            if (made && from && isConversionOf(*made, *from)) {
                candidate.leftOut = LeftOut::EarlierResult;
                candidate.madeFrom = original.path;
                break;
            }
            // Neither converted nor left out on a guess: it is told, and
            // dropped again once its map can be read.
            if (made && !from) {
                candidate.leftOut = LeftOut::OriginalUnreadable;
                candidate.madeFrom = original.path;
                break;
            }
        }
    }
}

}  // namespace

DropListing listDrop(const std::vector<DroppedItem>& dropped, DropSession& host) {
    DropListing listing;
    std::vector<ListedFile> files;
    for (const DroppedItem& item : dropped) {
        const std::wstring path = host.fullPath(item.path);
        if (item.kind != DiskEntryKind::Folder) {
            files.push_back({path, std::nullopt});
            continue;
        }
        const FolderContents contents = contentsOf(host, path);
        listing.listedFolders.insert(host.sameNameKey(path));
        for (const std::wstring& name : contents.names) listing.listedNames.insert(host.sameNameKey(pathInFolder(path, name)));
        if (!contents.maps.empty()) {
            files.insert(files.end(), contents.maps.begin(), contents.maps.end());
            continue;
        }
        std::size_t budget = kFoldersLookedInto;
        const bool below = mapsBelow(host, contents.subFolders, budget);
        listing.folders.push_back({path, below ? FolderNote::MapsOnlyBelow : FolderNote::NoMaps});
    }
    // Explorer's order: each folder's maps as Explorer shows that folder.
    std::stable_sort(files.begin(), files.end(), [&host](const ListedFile& a, const ListedFile& b) {
        const std::wstring_view folderA = folderOf(a.path), folderB = folderOf(b.path);
        if (folderA != folderB) {
            const int byFolder = host.compareNames(std::wstring(folderA), std::wstring(folderB));
            if (byFolder != 0) return byFolder < 0;
        }
        return host.compareNames(std::wstring(nameOf(a.path)), std::wstring(nameOf(b.path))) < 0;
    });
    const std::wstring temporary = host.temporaryFolder();
    const std::wstring temporaryKey = temporary.empty() ? std::wstring() : host.sameNameKey(temporary);
    // One map is one file, whichever path reached it (a mapped drive, subst
    // and its folder); where the system cannot tell, its name decides. Two
    // paths to one file end in one name in two folders: only such maps are
    // asked about, as opening each map would cost more than converting it.
    std::map<std::wstring, std::set<std::wstring>> foldersOfName;
    for (const ListedFile& file : files) {
        foldersOfName[host.sameNameKey(std::wstring(nameOf(file.path)))].insert(
            host.sameNameKey(std::wstring(folderOf(file.path))));
    }
    // Names that match but for case are one file where the file system folds
    // case, and two in a folder that does not (or a Linux folder under Wine):
    // the system's identity of each decides, and the name where it has none.
    std::map<std::wstring, std::vector<std::wstring>> seenNames;  // the paths listed under each key
    std::set<FileId> seenFiles;
    for (const ListedFile& file : files) {
        const std::wstring& path = file.path;
        DroppedMap map;
        map.path = path;
        map.size = file.size;
        map.key = host.sameNameKey(path);
        std::vector<std::wstring>& sameKey = seenNames[map.key];
        if (!sameKey.empty()) {
            const std::optional<FileId> id = host.fileId(path);
            const bool another = id && path != sameKey.front() && std::all_of(sameKey.begin(), sameKey.end(), [&](const std::wstring& seen) {
                const std::optional<FileId> seenId = host.fileId(seen);
                return seenId && *seenId != *id;
            });
            if (!another) continue;
        }
        sameKey.push_back(path);
        const bool elsewhereToo = foldersOfName[host.sameNameKey(std::wstring(nameOf(path)))].size() > 1;
        if (const std::optional<FileId> id = elsewhereToo ? host.fileId(path) : std::nullopt;
            id && !seenFiles.insert(*id).second) {
            continue;
        }
        if (!temporaryKey.empty() && isUnder(host.sameNameKey(std::wstring(folderOf(path))), temporaryKey)) {
            map.leftOut = LeftOut::InTemporaryFolder;
        }
        listing.maps.push_back(std::move(map));
    }
    markEarlierResults(listing.maps, host);
    return listing;
}

// Beside the maps of a dropped folder the disk is
// not asked again: its listing says what is there, and a name taken since
// makes the exclusive creation fail, which the map's line tells.
void nameNewMaps(DropListing& listing, DropSession& host) {
    std::set<std::wstring> taken;
    for (const DroppedMap& map : listing.maps) taken.insert(map.key);
    const auto isTaken = [&](const std::wstring& name) {
        const std::wstring key = host.sameNameKey(name);
        if (taken.contains(key)) return true;
        if (!listing.listedFolders.contains(host.sameNameKey(std::wstring(folderOf(name))))) return host.exists(name);
        return listing.listedNames.contains(key) || host.isDeviceName(name);
    };
    for (DroppedMap& map : listing.maps) {
        if (!isConvertible(map)) continue;
        const std::wstring first = convertedMapName(map.path);
        std::wstring name = first;
        for (unsigned twin = 2; twin <= kLastTwin && isTaken(name); ++twin) name = twinMapName(first, twin);
        // With every numbered name taken, the map has none, and is told so.
        if (isTaken(name)) continue;
        taken.insert(host.sameNameKey(name));
        map.newMap = std::move(name);
    }
}

}  // namespace kovastep
