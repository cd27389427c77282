#include "drop/dropped_maps.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/ascii_case.h"
#include "base/exit_status.h"
#include "base/text_encoding.h"
#include "core/earlier_results.h"
#include "core/map_names.h"

namespace kovastep {

namespace {

constexpr std::wstring_view kMapExtension = L".alm";
// Longer answers are not taken in: nothing that long is an answer.
constexpr std::size_t kLongestAnswer = 64;

constexpr char32_t kBackspace = 0x08;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kEscape = 0x1B;
constexpr char32_t kCtrlC = 0x03;
constexpr char32_t kCtrlD = 0x04;
constexpr char32_t kCtrlZ = 0x1A;
// Twins are numbered up to this; past it the create is left to refuse.
constexpr unsigned kLastTwin = 9999;
// Folders looked into below a dropped folder without maps, to tell whether
// its maps are in sub-folders: enough for a game's tree, quick for a drive's.
constexpr std::size_t kFoldersLookedInto = 256;
// A report longer than a console window shows at once has its failures
// named again at its end.
constexpr std::size_t kMapsOnOneScreen = 20;

std::u32string trimmed(const std::u32string& line) {
    const std::size_t first = line.find_first_not_of(U" \t");
    if (first == std::u32string::npos) return {};
    const std::size_t last = line.find_last_not_of(U" \t");
    return line.substr(first, last - first + 1);
}

}  // namespace

std::wstring convertedMapName(std::wstring_view mapPath) { return convertedMapName<wchar_t>(mapPath); }

std::wstring twinMapName(std::wstring_view convertedPath, unsigned number) {
    return twinMapName<wchar_t>(convertedPath, number);
}

bool isMapName(std::wstring_view fileName) {
    return fileName.size() >= kMapExtension.size() &&
           equalIgnoringAsciiCase(fileName.substr(fileName.size() - kMapExtension.size()), kMapExtension);
}

std::wstring pathInFolder(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && !isPathSeparator(path.back())) path += L'\\';
    return path.append(name);
}

std::wstring_view folderOf(std::wstring_view path) {
    std::size_t end = nameStart<wchar_t>(path);
    // "C:\castle.alm" keeps its root's separator, "C:\maps\castle.alm" drops it.
    if (end > 0 && isPathSeparator(path[end - 1]) && end > 1 && !isPathSeparator(path[end - 2]) && path[end - 2] != L':') {
        --end;
    }
    return path.substr(0, end);
}

std::wstring_view nameOf(std::wstring_view path) { return path.substr(nameStart<wchar_t>(path)); }

MapOutcome outcomeOf(const MapVerdict& verdict) {
    switch (verdict.message) {
        case Message::Done: return MapOutcome::Converted;
        case Message::NoChanges: return MapOutcome::CopiedUnchanged;
        case Message::NotAMap: return MapOutcome::NotAMap;
        case Message::NotSupported: return MapOutcome::NotSupported;
        case Message::NoSource:
            switch (verdict.source) {
                case SourceProblem::Missing: return MapOutcome::MapGone;
                case SourceProblem::InUse: return MapOutcome::MapInUse;
                case SourceProblem::NoAccess: return MapOutcome::MapNotReadable;
                case SourceProblem::None:
                case SourceProblem::Other: return MapOutcome::MapCanNotOpen;
            }
            return MapOutcome::MapCanNotOpen;
        case Message::CanNotRead: return MapOutcome::CanNotRead;
        case Message::DestExists:
            switch (verdict.destination) {
                case DestinationProblem::Exists: return MapOutcome::NameTaken;
                case DestinationProblem::FolderNotWritable: return MapOutcome::FolderNotWritable;
                case DestinationProblem::DiskFull: return MapOutcome::DiskFull;
                case DestinationProblem::FolderMissing: return MapOutcome::FolderMissing;
                case DestinationProblem::Interrupted:
                case DestinationProblem::None:
                case DestinationProblem::Other: return MapOutcome::CanNotCreate;
            }
            return MapOutcome::CanNotCreate;
        case Message::CanNotWrite:
            switch (verdict.destination) {
                case DestinationProblem::DiskFull: return MapOutcome::DiskFull;
                case DestinationProblem::Interrupted: return MapOutcome::Stopped;
                case DestinationProblem::FolderNotWritable: return MapOutcome::FolderNotWritable;
                default: return MapOutcome::WriteFailed;
            }
        default: return MapOutcome::Failed;
    }
}

AnswerLine::Step AnswerLine::key(char32_t typed) {
    switch (typed) {
        case kEscape:
        case kCtrlC:
        case kCtrlD:
        case kCtrlZ: line_.clear(); return {Answer::Cancel, "\n"};
        case U'\r':
        case U'\n': {
            const std::u32string answer = trimmed(line_);
            line_.clear();
            if (answer == U"+") return {Answer::Raise, "\n"};
            if (answer == U"-") return {Answer::Lower, "\n"};
            return {answer.empty() ? Answer::Cancel : Answer::AskAgain, "\n"};
        }
        case kBackspace:
        case kDelete:
            if (line_.empty()) return {};
            line_.pop_back();
            return {std::nullopt, "\b \b"};
        default: break;
    }
    // Other control keys and what would not fit are not taken in.
    if (typed < 0x20 || line_.size() >= kLongestAnswer) return {};
    line_ += typed;
    std::string echo;
    appendUtf8(echo, typed);
    return {std::nullopt, echo};
}

namespace {

// Why a listed map is not to be converted.
enum class LeftOut {
    No,
    InTemporaryFolder,  // told, and counted as not converted
    EarlierResult,      // told, and not counted: it is a result, not a map to convert
};

// A map of the drop, as listed, and what became of it.
struct DroppedMap {
    std::wstring path;  // full path
    std::wstring key;   // for comparing names as the system does
    std::optional<std::uint64_t> size;  // as its folder's listing gave it
    LeftOut leftOut = LeftOut::No;
    std::wstring madeFrom;  // the map an earlier result was made from
    std::wstring newMap;
    MapOutcome outcome = MapOutcome::NotStarted;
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

bool isConvertible(const DroppedMap& map) { return map.leftOut == LeftOut::No; }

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

FolderContents contentsOf(DropHost& host, const std::wstring& folder) {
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
bool mapsBelow(DropHost& host, const std::vector<std::wstring>& folders, std::size_t& budget) {
    return std::any_of(folders.begin(), folders.end(), [&](const std::wstring& folder) {
        if (budget == 0) return false;
        --budget;
        const FolderContents contents = contentsOf(host, folder);
        return !contents.maps.empty() || mapsBelow(host, contents.subFolders, budget);
    });
}

// Whether a path is a folder or lies under it; both are keys of full paths.
bool isUnder(const std::wstring& pathKey, const std::wstring& folderKey) {
    std::wstring_view top = folderKey;
    while (!top.empty() && isPathSeparator(top.back())) top.remove_suffix(1);
    if (top.empty() || pathKey.size() < top.size() || pathKey.compare(0, top.size(), top) != 0) return false;
    return pathKey.size() == top.size() || isPathSeparator(pathKey[top.size()]);
}

std::optional<std::uint64_t> sizeOf(const DroppedMap& map, DropHost& host) {
    return map.size ? map.size : host.fileSize(map.path);
}

// A map is an earlier result of another of the drop when its name is one
// this program gives that map's new map and its bytes are what it makes of
// it; only maps of one size are read.
void markEarlierResults(std::vector<DroppedMap>& maps, DropHost& host) {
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
        }
    }
}

// Every folder is read before anything is converted, so that the maps a run
// makes beside its sources are never taken for more maps.
DropListing listDrop(const std::vector<DroppedItem>& dropped, DropHost& host) {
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
    std::set<std::wstring> seenNames;
    std::set<FileId> seenFiles;
    for (const ListedFile& file : files) {
        const std::wstring& path = file.path;
        DroppedMap map;
        map.path = path;
        map.size = file.size;
        map.key = host.sameNameKey(path);
        if (!seenNames.insert(map.key).second) continue;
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

// Each new name once: not a file on disk, not a map of the drop, not a name
// given to another map of it. Beside the maps of a dropped folder the disk is
// not asked again: its listing says what is there, and a name taken since
// makes the exclusive creation fail, which the map's line tells.
void nameNewMaps(DropListing& listing, DropHost& host) {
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
        taken.insert(host.sameNameKey(name));
        map.newMap = std::move(name);
    }
}

std::optional<LevelMode> askForMode(DropLanguage language, DropHost& host, Console& console) {
    for (;;) {
        console.text(std::string("\n").append(dropText(DropText::Question, language)));
        AnswerLine line;
        std::optional<Answer> answer;
        while (!answer) {
            const std::optional<char32_t> typed = host.readKey();
            AnswerLine::Step step = typed ? line.key(*typed) : AnswerLine::Step{Answer::Cancel, "\n"};
            if (!step.echo.empty()) console.text(step.echo);
            answer = step.answer;
        }
        switch (*answer) {
            case Answer::Raise: return LevelMode::Raise;
            case Answer::Lower: return LevelMode::Lower;
            case Answer::AskAgain: break;
            case Answer::Cancel: return std::nullopt;
        }
    }
}

// Lines of maps under the path of their folder, each folder once where it
// begins.
class FolderGroups {
public:
    void add(std::string& text, const std::wstring& path) {
        const std::wstring_view folder = folderOf(path);
        if (started_ && folder == folder_) return;
        text.append(utf8Of(folder)).append("\n");
        folder_ = folder;
        started_ = true;
    }

private:
    std::wstring folder_;
    bool started_ = false;
};

std::string listingText(const DropListing& listing, DropLanguage language) {
    std::string text = "\n";
    text.append(dropText(DropText::MapsHeading, language));
    FolderGroups groups;
    bool anyTemporary = false, anyEarlier = false, anyBelow = false;
    for (const DroppedMap& map : listing.maps) {
        groups.add(text, map.path);
        const std::string name = utf8Of(nameOf(map.path));
        switch (map.leftOut) {
            case LeftOut::No: text.append(listedLine(name, language)); break;
            case LeftOut::InTemporaryFolder:
                text.append(listedNoteLine(name, ListedNote::InTemporaryFolder, {}, language));
                anyTemporary = true;
                break;
            case LeftOut::EarlierResult:
                text.append(listedNoteLine(name, ListedNote::EarlierResult, utf8Of(nameOf(map.madeFrom)), language));
                anyEarlier = true;
                break;
        }
    }
    for (const FolderNoted& folder : listing.folders) {
        text.append(folderNoteLine(utf8Of(folder.folder), folder.note, language));
        anyBelow = anyBelow || folder.note == FolderNote::MapsOnlyBelow;
    }
    if (anyBelow) text.append("\n").append(dropText(DropText::SubFoldersNotSearched, language));
    if (anyEarlier) text.append("\n").append(dropText(DropText::EarlierResultsAdvice, language));
    if (anyTemporary) text.append("\n").append(dropText(DropText::TemporaryFolderAdvice, language));
    return text;
}

std::string lineOf(const DroppedMap& map, LevelMode mode, DropLanguage language) {
    const std::string name = utf8Of(nameOf(map.path));
    const std::string made = utf8Of(nameOf(map.newMap));
    return mapLine({name, made, map.outcome, mode == LevelMode::Raise ? LevelDirection::Up : LevelDirection::Down,
                    map.monsters, map.unfinished},
                   language);
}

// The outcome in the player's terms, with what only the system can tell.
MapOutcome refined(MapOutcome outcome, const DroppedMap& map, DropHost& host,
                   std::optional<std::vector<std::wstring>>& programFiles) {
    if (outcome == MapOutcome::NotAMap && host.fileSize(map.path) == std::uint64_t{0}) return MapOutcome::EmptyFile;
    if (outcome != MapOutcome::FolderNotWritable) return outcome;
    if (!programFiles) programFiles = host.programFilesFolders();
    const std::wstring folderKey = host.sameNameKey(std::wstring(folderOf(map.newMap)));
    for (const std::wstring& folder : *programFiles) {
        if (isUnder(folderKey, host.sameNameKey(folder))) return MapOutcome::ProgramFilesNotWritable;
    }
    return outcome;
}

// The maps' lines, shown as they come, but while maps come faster than
// kWrittenEveryMilliseconds only that often: a write to the console costs about a
// millisecond under Wine, as much as converting a real map. What is held is
// shown before a map that may take long: a large one, or one of a size not
// known.
class PacedLines {
public:
    static constexpr std::uint64_t kWrittenEveryMilliseconds = 100;
    static constexpr std::uint64_t kQuickMap = 4 * 1024 * 1024;  // real maps are 11 to 330 KB

    PacedLines(Console& console, DropHost& host) : console_(console), host_(host), written_(host.milliseconds()) {}

    void add(const std::string& text) { held_ += text; }
    void beforeMap(std::optional<std::uint64_t> size) {
        if (!size || *size > kQuickMap || host_.milliseconds() - written_ >= kWrittenEveryMilliseconds) write();
    }
    void write() {
        if (!held_.empty()) console_.text(held_);
        held_.clear();
        written_ = host_.milliseconds();
    }

private:
    Console& console_;
    DropHost& host_;
    std::string held_;
    std::uint64_t written_;
};

void convertEach(std::vector<DroppedMap>& maps, LevelMode mode, DropLanguage language, DropHost& host,
                 Console& console) {
    std::optional<std::vector<std::wstring>> programFiles;
    FolderGroups groups;
    PacedLines lines(console, host);
    lines.add("\n");
    host.conversionsStart();
    for (DroppedMap& map : maps) {
        if (map.leftOut == LeftOut::EarlierResult) continue;
        // The maps after a stop keep NotStarted, and are told of together.
        if (host.stopRequested()) break;
        lines.beforeMap(map.size);
        if (map.leftOut == LeftOut::InTemporaryFolder) {
            map.outcome = MapOutcome::InTemporaryFolder;
        } else {
            const MapResult result = host.convertMap(map.path, map.newMap, mode);
            map.monsters = result.monsters;
            map.outcome = refined(outcomeOf(result.verdict), map, host, programFiles);
            // A new map that is not whole is no map: it goes, where this run made it.
            const bool whole = map.outcome == MapOutcome::Converted || map.outcome == MapOutcome::CopiedUnchanged;
            if (!whole && result.verdict.newMap == NewMapFile::Created) {
                map.unfinished = host.removeFile(map.newMap) ? UnfinishedFile::Removed : UnfinishedFile::Left;
            }
        }
        std::string text;
        groups.add(text, map.path);
        text.append(lineOf(map, mode, language));
        lines.add(text);
    }
    lines.write();
    host.conversionsEnd();
}

bool isConverted(const DroppedMap& map) {
    return map.outcome == MapOutcome::Converted;
}

// A failure that a long report names again at its end; a stop and the maps
// after it are told of just above.
bool isNamedAgain(const DroppedMap& map) {
    return map.leftOut != LeftOut::EarlierResult && !isConverted(map) && map.outcome != MapOutcome::NotStarted &&
           map.outcome != MapOutcome::Stopped;
}

std::string summaryText(const std::vector<DroppedMap>& maps, LevelMode mode, DropLanguage language) {
    std::size_t converted = 0, counted = 0, notStarted = 0;
    std::wstring lastBegun;
    bool programFiles = false, notWritable = false, inUse = false, diskFull = false;
    for (const DroppedMap& map : maps) {
        if (map.leftOut == LeftOut::EarlierResult) continue;
        ++counted;
        if (isConverted(map)) ++converted;
        if (map.outcome == MapOutcome::NotStarted) {
            ++notStarted;
        } else {
            lastBegun = map.path;
        }
        programFiles = programFiles || map.outcome == MapOutcome::ProgramFilesNotWritable;
        notWritable = notWritable || map.outcome == MapOutcome::FolderNotWritable;
        inUse = inUse || map.outcome == MapOutcome::MapInUse;
        diskFull = diskFull || map.outcome == MapOutcome::DiskFull;
    }
    std::string text = "\n";
    text.append(convertedCount(converted, counted, language));
    if (notStarted > 0) text.append(notStartedNote(notStarted, utf8Of(nameOf(lastBegun)), language));
    // A long run's failures have scrolled away: they are named again.
    if (counted > kMapsOnOneScreen && std::any_of(maps.begin(), maps.end(), isNamedAgain)) {
        text.append(dropText(DropText::FailuresHeading, language));
        FolderGroups groups;
        for (const DroppedMap& map : maps) {
            if (!isNamedAgain(map)) continue;
            groups.add(text, map.path);
            text.append(lineOf(map, mode, language));
        }
    }
    const auto advice = [&text, language](bool given, DropText advice) {
        if (given) text.append("\n").append(dropText(advice, language));
    };
    advice(programFiles, DropText::ProgramFilesAdvice);
    advice(notWritable, DropText::NotWritableAdvice);
    advice(inUse, DropText::InUseAdvice);
    advice(diskFull, DropText::DiskFullAdvice);
    return text;
}

}  // namespace

int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropHost& host, Console& console) {
    DropListing listing = listDrop(dropped, host);
    console.text(listingText(listing, language));

    std::vector<DroppedMap>& maps = listing.maps;
    if (std::none_of(maps.begin(), maps.end(), isConvertible)) {
        const DropText why = maps.empty() ? DropText::NoMaps : DropText::NoneConvertible;
        console.text(std::string("\n").append(dropText(why, language)));
        return kExitFailure;
    }

    const std::optional<LevelMode> mode = askForMode(language, host, console);
    if (!mode) {
        console.text(std::string("\n").append(dropText(DropText::NothingConverted, language)));
        return kExitFailure;
    }

    // Named once the answer is in, just before the first map is converted.
    nameNewMaps(listing, host);
    convertEach(maps, *mode, language, host, console);
    console.text(summaryText(maps, *mode, language));
    const bool allConverted = std::all_of(maps.begin(), maps.end(), [](const DroppedMap& map) {
        return map.leftOut == LeftOut::EarlierResult || isConverted(map);
    });
    return allConverted ? kExitSuccess : kExitFailure;
}

}  // namespace kovastep
