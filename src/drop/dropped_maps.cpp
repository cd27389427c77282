#include "drop/dropped_maps.h"

#include <algorithm>
#include <optional>

#include "base/exit_status.h"
#include "base/path_names.h"
#include "drop/answer_line.h"
#include "drop/drop_listing.h"
#include "drop/drop_report.h"

namespace kovastep {

MapFate fateOf(const MapVerdict& verdict) {
    switch (verdict.message) {
        case Message::Done: return MapFate::Converted;
        case Message::NoChanges: return MapFate::CopiedUnchanged;
        case Message::NotAMap: return MapFate::NotAMap;
        case Message::NotSupported: return MapFate::NotSupported;
        case Message::NoSource:
            switch (verdict.source) {
                case SourceProblem::Missing: return MapFate::MapGone;
                case SourceProblem::InUse: return MapFate::MapInUse;
                case SourceProblem::NoAccess: return MapFate::MapNotReadable;
                case SourceProblem::None:
                case SourceProblem::Other: return MapFate::MapCanNotOpen;
            }
            return MapFate::MapCanNotOpen;
        case Message::CanNotRead: return MapFate::CanNotRead;
        case Message::DestExists:
            switch (verdict.destination) {
                case DestinationProblem::Exists: return MapFate::NameTaken;
                case DestinationProblem::FolderNotWritable: return MapFate::FolderNotWritable;
                case DestinationProblem::DiskFull: return MapFate::DiskFull;
                case DestinationProblem::FolderMissing: return MapFate::FolderMissing;
                case DestinationProblem::Interrupted:
                case DestinationProblem::None:
                case DestinationProblem::Other: return MapFate::CanNotCreate;
            }
            return MapFate::CanNotCreate;
        case Message::CanNotWrite:
            switch (verdict.destination) {
                case DestinationProblem::DiskFull: return MapFate::DiskFull;
                case DestinationProblem::Interrupted: return MapFate::Stopped;
                case DestinationProblem::FolderNotWritable: return MapFate::FolderNotWritable;
                default: return MapFate::WriteFailed;
            }
        default: return MapFate::Failed;
    }
}

namespace {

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

// The fate in the player's terms, with what only the system can tell.
MapFate refined(MapFate fate, const DroppedMap& map, DropHost& host,
                   std::optional<std::vector<std::wstring>>& programFiles) {
    if (fate == MapFate::NotAMap && host.fileSize(map.path) == std::uint64_t{0}) return MapFate::EmptyFile;
    if (fate != MapFate::FolderNotWritable) return fate;
    if (!programFiles) programFiles = host.programFilesFolders();
    const std::wstring folderKey = host.sameNameKey(std::wstring(folderOf(map.newMap)));
    for (const std::wstring& folder : *programFiles) {
        if (isUnder(folderKey, host.sameNameKey(folder))) return MapFate::ProgramFilesNotWritable;
    }
    return fate;
}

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
            map.fate = MapFate::InTemporaryFolder;
        } else {
            const MapResult result = host.convertMap(map.path, map.newMap, mode);
            map.monsters = result.monsters;
            map.fate = refined(fateOf(result.verdict), map, host, programFiles);
            // A new map that is not whole is no map: it goes, where this run made it.
            const bool whole = map.fate == MapFate::Converted || map.fate == MapFate::CopiedUnchanged;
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
