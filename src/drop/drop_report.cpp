#include "drop/drop_report.h"

#include <algorithm>

#include "base/text_encoding.h"

namespace kovastep {

namespace {

// A report longer than a console window shows at once has its failures
// named again at its end.
constexpr std::size_t kMapsOnOneScreen = 20;

}  // namespace

void FolderGroups::add(std::string& text, const std::wstring& path) {
    const std::wstring_view folder = folderOf(path);
    if (started_ && folder == folder_) return;
    text.append(folderLine(utf8Of(folder)));
    folder_ = folder;
    started_ = true;
}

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
            case LeftOut::OriginalUnreadable:
                text.append(listedNoteLine(name, ListedNote::OriginalUnreadable, utf8Of(nameOf(map.madeFrom)), language));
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
    return mapLine({name, made, map.fate, mode == LevelMode::Raise ? LevelDirection::Up : LevelDirection::Down,
                    map.monsters, map.unfinished},
                   language);
}

void PacedLines::beforeMap(std::optional<std::uint64_t> size) {
    if (!size || *size > kQuickMap || host_.milliseconds() - written_ >= kWrittenEveryMilliseconds) write();
}

void PacedLines::write() {
    if (!held_.empty()) console_.text(held_);
    held_.clear();
    written_ = host_.milliseconds();
}

bool isConverted(const DroppedMap& map) {
    return map.fate == MapFate::Converted;
}

// A failure that a long report names again at its end; a stop and the maps
// after it are told of just above.
bool isNamedAgain(const DroppedMap& map) {
    return map.leftOut != LeftOut::EarlierResult && !isConverted(map) && map.fate != MapFate::NotStarted &&
           map.fate != MapFate::Stopped;
}

std::string summaryText(const std::vector<DroppedMap>& maps, LevelMode mode, DropLanguage language) {
    std::size_t converted = 0, counted = 0, notStarted = 0;
    std::wstring lastBegun;
    bool programFiles = false, notWritable = false, inUse = false, diskFull = false, kept = false;
    for (const DroppedMap& map : maps) {
        if (map.leftOut == LeftOut::EarlierResult) continue;
        ++counted;
        if (isConverted(map)) ++converted;
        if (map.fate == MapFate::NotStarted) {
            ++notStarted;
        } else {
            lastBegun = map.path;
        }
        programFiles = programFiles || map.fate == MapFate::ProgramFilesNotWritable;
        notWritable = notWritable || map.fate == MapFate::FolderNotWritable;
        inUse = inUse || map.fate == MapFate::MapInUse;
        diskFull = diskFull || map.fate == MapFate::DiskFull;
        kept = kept || std::any_of(map.monsters.keptAt.begin(), map.monsters.keptAt.end(),
                                   [](std::uint64_t count) { return count > 0; });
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
    advice(kept, DropText::KeptAdvice);
    return text;
}

}  // namespace kovastep
