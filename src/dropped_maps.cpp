#include "dropped_maps.h"

#include <algorithm>
#include <set>

#include "base/ascii_case.h"
#include "base/exit_status.h"
#include "base/text_encoding.h"
#include "map_names.h"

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
    return fileName.size() > kMapExtension.size() &&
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

DropLanguage dropLanguageFor(unsigned short languageId) {
    // The primary language is the low 10 bits of a language id.
    constexpr unsigned short kPrimaryLanguageMask = 0x3FF;
    constexpr unsigned short kLangRussian = 0x19;
    return (languageId & kPrimaryLanguageMask) == kLangRussian ? DropLanguage::Russian : DropLanguage::English;
}

// No dashes or quotes beyond ASCII: code page 437 has no Cyrillic and 866 no
// typographic quotes.
std::string_view dropText(DropText text, DropLanguage language) {
    const bool russian = language == DropLanguage::Russian;
    switch (text) {
        case DropText::MapsHeading: return russian ? "Карты для преобразования:" : "Maps to convert:";
        case DropText::FolderWithoutMaps:
            return russian ? ": в этой папке нет карт (.alm)" : ": no maps (.alm) in this folder";
        case DropText::FolderMapsBelowOnly:
            return russian ? ": карты (.alm) есть только во вложенных папках"
                           : ": maps (.alm) only in its sub-folders";
        case DropText::SubFoldersNotSearched:
            return russian ? "Вложенные папки не просматриваются: перетащите на программу сами\n"
                             "папки с картами.\n"
                           : "Sub-folders are not searched: drop the folders that hold the maps.\n";
        case DropText::InTemporaryFolder:
            return russian ? ": во временной папке, не будет преобразована" : ": in a temporary folder, not converted";
        case DropText::TemporaryFolderAdvice:
            return russian ? "Карты во временной папке открыты прямо из архива, и новые карты там\n"
                             "пропали бы. Сначала извлеките архив (\"Извлечь все\"), затем перетащите\n"
                             "карты из получившейся папки.\n"
                           : "Maps in a temporary folder were opened straight from an archive, and new\n"
                             "maps there would be lost. Extract the archive first (\"Extract All\"), then\n"
                             "drop the maps from the folder it makes.\n";
        // One line of a console 80 characters wide, the answer included.
        case DropText::Question:
            return russian ? "Повысить (+) или понизить (-) уровни монстров? Введите + или - и Enter: "
                           : "Raise (+) or lower (-) every monster's level? Type + or - and Enter: ";
        case DropText::NothingConverted: return russian ? "Ничего не преобразовано." : "Nothing was converted.";
        case DropText::NoMaps: return russian ? "Преобразовывать нечего: карт нет." : "There are no maps to convert.";
        case DropText::NewMap: return russian ? "Новая карта: " : "New map: ";
        case DropText::CopiedUnchanged:
            return russian ? "Секции юнитов в карте нет, ничего не изменено. Копия: "
                           : "No units section in this map, nothing changed. Copy: ";
        case DropText::NotConverted: return russian ? "Не преобразована: " : "Not converted: ";
        case DropText::MapsConverted: return russian ? "Преобразовано карт: " : "Maps converted: ";
        case DropText::CountOf: return russian ? " из " : " of ";
        case DropText::NotConvertedHeading: return russian ? "Не преобразованы:" : "Not converted:";
        case DropText::NotWritableAdvice:
            return russian ? "В папки внутри Program Files программам писать нельзя. Скопируйте карты\n"
                             "в свою папку, например в Документы, и перетащите их оттуда.\n"
                           : "Programs may not write to folders under Program Files. Copy the maps to a\n"
                             "folder of your own, such as Documents, and drop them from there.\n";
        case DropText::PressEnter:
            return russian ? "Нажмите Enter, чтобы закрыть это окно." : "Press Enter to close this window.";
    }
    return {};
}

MapProblem problemOf(const MapVerdict& verdict) {
    switch (verdict.message) {
        case Message::Done: return MapProblem::None;
        case Message::NoChanges: return MapProblem::NoUnitsSection;
        case Message::NotAMap: return MapProblem::NotAMap;
        case Message::NotSupported: return MapProblem::NotSupported;
        case Message::NoSource: return MapProblem::CanNotOpen;
        case Message::CanNotRead: return MapProblem::CanNotRead;
        case Message::DestExists:
            switch (verdict.destination) {
                case DestinationProblem::Exists: return MapProblem::NameTaken;
                case DestinationProblem::FolderNotWritable: return MapProblem::FolderNotWritable;
                case DestinationProblem::DiskFull: return MapProblem::DiskFull;
                case DestinationProblem::FolderMissing: return MapProblem::FolderMissing;
                case DestinationProblem::None:
                case DestinationProblem::Other: return MapProblem::CanNotCreate;
            }
            return MapProblem::CanNotCreate;
        case Message::CanNotWrite:
            return verdict.destination == DestinationProblem::DiskFull ? MapProblem::DiskFull : MapProblem::Incomplete;
        default: return MapProblem::Failed;
    }
}

std::string problemText(MapProblem problem, DropLanguage language, std::wstring_view map, std::wstring_view newMap) {
    const bool russian = language == DropLanguage::Russian;
    const std::string folder = utf8Of(folderOf(map));
    const std::string made = utf8Of(nameOf(newMap));
    switch (problem) {
        case MapProblem::None: return {};
        case MapProblem::NoUnitsSection:
            return russian ? "нет секции юнитов, скопирована без изменений в " + made
                           : "no units section, copied unchanged to " + made;
        case MapProblem::NotAMap: return russian ? "этот файл не карта" : "this file is not a map";
        case MapProblem::NotSupported:
            return russian ? "формат этой карты не поддерживается" : "this map's format is not supported";
        case MapProblem::CanNotOpen:
            return russian ? "карту не удалось открыть (её переместили, удалили или не дают читать)"
                           : "the map could not be opened (moved, deleted, or not readable)";
        case MapProblem::CanNotRead:
            return russian ? "карту не удалось прочитать до конца" : "the map could not be read to its end";
        case MapProblem::NameTaken:
            return russian ? "имя " + made + " оказалось занято" : "the name " + made + " was taken meanwhile";
        case MapProblem::FolderNotWritable:
            return russian ? "в папку нельзя записывать: " + folder : "the folder cannot be written to: " + folder;
        case MapProblem::DiskFull:
            return russian ? "диск заполнен, новая карта " + made + " неполная: удалите её"
                           : "the disk is full; the new map " + made + " is incomplete: delete it";
        case MapProblem::FolderMissing:
            return russian ? "папки больше нет: " + folder : "the folder is no longer there: " + folder;
        case MapProblem::CanNotCreate:
            return russian ? "не удалось создать новую карту " + made : "the new map " + made + " could not be made";
        case MapProblem::Incomplete:
            return russian ? "новая карта " + made + " записана не полностью: удалите её"
                           : "the new map " + made + " was not written in full: delete it";
        case MapProblem::InTemporaryFolder:
            return russian ? "во временной папке (открыта прямо из архива)"
                           : "in a temporary folder (opened straight from an archive)";
        case MapProblem::Failed: return russian ? "не удалось преобразовать" : "it could not be converted";
    }
    return {};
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

// A map of the drop, as listed.
struct DroppedMap {
    std::wstring path;  // full path
    std::wstring key;   // for comparing names as the system does
    MapProblem refused = MapProblem::None;
    std::wstring newMap;
    MapProblem problem = MapProblem::None;
};

// What the drop's folders turned out to hold, before anything is converted.
struct DropListing {
    std::vector<DroppedMap> maps;
    std::string notes;  // the folders without maps
    bool mapsBelowOnly = false;
};

void show(Console& console, std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    console.text(text);
}

// A folder's maps (the .alm files directly inside it) and its sub-folders,
// as full paths.
struct FolderContents {
    std::vector<std::wstring> maps;
    std::vector<std::wstring> subFolders;
};

FolderContents contentsOf(DropHost& host, const std::wstring& folder) {
    FolderContents contents;
    for (const DiskEntry& entry : host.folderEntries(folder)) {
        if (entry.kind == DiskEntryKind::File && isMapName(entry.name)) {
            contents.maps.push_back(pathInFolder(folder, entry.name));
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

// Whether a folder is the temporary folder or lies under it; both are full
// paths, compared by their keys.
bool isUnder(const std::wstring& folderKey, const std::wstring& topKey) {
    std::wstring_view top = topKey;
    while (!top.empty() && isPathSeparator(top.back())) top.remove_suffix(1);
    if (top.empty() || folderKey.size() < top.size() || folderKey.compare(0, top.size(), top) != 0) return false;
    return folderKey.size() == top.size() || isPathSeparator(folderKey[top.size()]);
}

// Every folder is read before anything is converted, so that the maps a run
// makes beside its sources are never taken for more maps.
DropListing listDrop(const std::vector<DroppedItem>& dropped, DropLanguage language, DropHost& host) {
    DropListing listing;
    std::vector<std::wstring> paths;
    for (const DroppedItem& item : dropped) {
        const std::wstring path = host.fullPath(item.path);
        if (item.kind == DroppedKind::File) {
            paths.push_back(path);
            continue;
        }
        const FolderContents contents = contentsOf(host, path);
        if (!contents.maps.empty()) {
            paths.insert(paths.end(), contents.maps.begin(), contents.maps.end());
            continue;
        }
        std::size_t budget = kFoldersLookedInto;
        const bool below = mapsBelow(host, contents.subFolders, budget);
        listing.mapsBelowOnly = listing.mapsBelowOnly || below;
        listing.notes.append("  ").append(utf8Of(path));
        listing.notes.append(dropText(below ? DropText::FolderMapsBelowOnly : DropText::FolderWithoutMaps, language));
        listing.notes.append("\n");
    }
    // Explorer's order: each folder's maps as Explorer shows that folder.
    std::stable_sort(paths.begin(), paths.end(), [&host](const std::wstring& a, const std::wstring& b) {
        const int byFolder = host.compareNames(std::wstring(folderOf(a)), std::wstring(folderOf(b)));
        if (byFolder != 0) return byFolder < 0;
        return host.compareNames(std::wstring(nameOf(a)), std::wstring(nameOf(b))) < 0;
    });
    const std::wstring temporary = host.temporaryFolder();
    const std::wstring temporaryKey = temporary.empty() ? std::wstring() : host.sameNameKey(temporary);
    std::set<std::wstring> seen;
    for (const std::wstring& path : paths) {
        DroppedMap map;
        map.path = path;
        map.key = host.sameNameKey(path);
        if (!seen.insert(map.key).second) continue;  // named twice
        if (!temporaryKey.empty() && isUnder(host.sameNameKey(std::wstring(folderOf(path))), temporaryKey)) {
            map.refused = MapProblem::InTemporaryFolder;
        }
        listing.maps.push_back(std::move(map));
    }
    return listing;
}

// Each new name once: not a file on disk, not a map of the drop, not a name
// given to another map of it.
void nameNewMaps(std::vector<DroppedMap>& maps, DropHost& host) {
    std::set<std::wstring> taken;
    for (const DroppedMap& map : maps) taken.insert(map.key);
    for (DroppedMap& map : maps) {
        if (map.refused != MapProblem::None) continue;
        const std::wstring first = convertedMapName(map.path);
        std::wstring name = first;
        for (unsigned twin = 2; twin <= kLastTwin && (taken.contains(host.sameNameKey(name)) || host.exists(name));
             ++twin) {
            name = twinMapName(first, twin);
        }
        taken.insert(host.sameNameKey(name));
        map.newMap = std::move(name);
    }
}

std::optional<LevelMode> askForMode(DropLanguage language, DropHost& host, Console& console) {
    for (;;) {
        show(console, {"\n", dropText(DropText::Question, language)});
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

// The line after the tool's own messages for a map.
std::string outcomeLine(const DroppedMap& map, DropLanguage language) {
    // The new map is beside its source; a name elsewhere is shown whole.
    const bool beside = folderOf(map.newMap) == folderOf(map.path);
    const std::string made = utf8Of(beside ? nameOf(map.newMap) : std::wstring_view(map.newMap));
    switch (map.problem) {
        case MapProblem::None: return std::string(dropText(DropText::NewMap, language)) + made + "\n";
        case MapProblem::NoUnitsSection:
            return std::string(dropText(DropText::CopiedUnchanged, language)) + made + "\n";
        default:
            return std::string(dropText(DropText::NotConverted, language)) +
                   problemText(map.problem, language, map.path, map.newMap) + "\n";
    }
}

std::string summary(const std::vector<DroppedMap>& maps, DropLanguage language) {
    const auto done = static_cast<std::size_t>(
        std::count_if(maps.begin(), maps.end(), [](const DroppedMap& map) { return map.problem == MapProblem::None; }));
    std::string text = "\n";
    text.append(dropText(DropText::MapsConverted, language)).append(std::to_string(done));
    text.append(dropText(DropText::CountOf, language)).append(std::to_string(maps.size())).append(".\n");
    if (done == maps.size()) return text;
    // A long run's failures have scrolled away: they are named again.
    text.append(dropText(DropText::NotConvertedHeading, language)).append("\n");
    bool notWritable = false;
    for (const DroppedMap& map : maps) {
        if (map.problem == MapProblem::None) continue;
        notWritable = notWritable || map.problem == MapProblem::FolderNotWritable;
        text.append("  ").append(utf8Of(map.path)).append(": ");
        text.append(problemText(map.problem, language, map.path, map.newMap)).append("\n");
    }
    if (notWritable) text.append(dropText(DropText::NotWritableAdvice, language));
    return text;
}

}  // namespace

int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropHost& host, Console& console) {
    DropListing listing = listDrop(dropped, language, host);
    std::string text;
    text.append("\n").append(dropText(DropText::MapsHeading, language)).append("\n");
    bool anyRefused = false;
    for (const DroppedMap& map : listing.maps) {
        text.append("  ").append(utf8Of(map.path));
        if (map.refused == MapProblem::InTemporaryFolder) text.append(dropText(DropText::InTemporaryFolder, language));
        text.append("\n");
        anyRefused = anyRefused || map.refused != MapProblem::None;
    }
    text.append(listing.notes);
    if (listing.mapsBelowOnly) text.append("\n").append(dropText(DropText::SubFoldersNotSearched, language));
    if (anyRefused) text.append("\n").append(dropText(DropText::TemporaryFolderAdvice, language));
    console.text(text);

    std::vector<DroppedMap>& maps = listing.maps;
    const bool anyToConvert =
        std::any_of(maps.begin(), maps.end(), [](const DroppedMap& map) { return map.refused == MapProblem::None; });
    if (!anyToConvert) {
        show(console, {"\n", dropText(DropText::NoMaps, language), "\n"});
        return kExitFailure;
    }

    const std::optional<LevelMode> mode = askForMode(language, host, console);
    if (!mode) {
        show(console, {"\n", dropText(DropText::NothingConverted, language), "\n"});
        return kExitFailure;
    }

    // Named once the answer is in, just before the first map is converted.
    nameNewMaps(maps, host);
    for (DroppedMap& map : maps) {
        if (map.refused != MapProblem::None) {
            map.problem = map.refused;
            continue;
        }
        show(console, {"\n", utf8Of(map.path)});
        map.problem = problemOf(host.convertMap(map.path, map.newMap, *mode));
        console.text(outcomeLine(map, language));
    }
    console.text(summary(maps, language));
    const bool allDone =
        std::all_of(maps.begin(), maps.end(), [](const DroppedMap& map) { return map.problem == MapProblem::None; });
    return allDone ? kExitSuccess : kExitFailure;
}

}  // namespace kovastep
