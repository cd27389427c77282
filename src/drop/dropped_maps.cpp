/*
 * Carries a drop from the list of maps to the exit status. runDroppedMaps lists, asks for the
 * mode, has the new maps named, converts and sums up, and each step relies on the one before.
 * convertEach settles a fate for each map it reaches, handing those that pass its checks to
 * convertOne, whose outcome fateOf turns into that fate. The DroppedMap entries are the shared
 * state: fate, monsters and unfinished are written during the run and read afterwards for the
 * map's line and the summary.
 */
#include "drop/dropped_maps.h"

#include <algorithm>
#include <optional>

#include "base/exit_status.h"
#include "base/path_names.h"
#include "drop/answer_line.h"
#include "drop/drop_listing.h"
#include "drop/drop_report.h"

namespace kovastep {

// The cause matters only for a source that did not open and for a destination not created or not
// written; other ends decide alone. The facts only refine a failure that has already happened: a
// file named as a zip that converts is still Converted.
MapFate fateOf(const MapOutcome& outcome, const MapFacts& facts) {
    const MapFate notWritable = facts.newMapUnderProgramFiles ? MapFate::ProgramFilesNotWritable : MapFate::FolderNotWritable;
    switch (outcome.end) {
        case MapEnd::Converted: return MapFate::Converted;
        case MapEnd::CopiedUnchanged: return MapFate::CopiedUnchanged;
        case MapEnd::NotAMap:
            // Empty is asked before zip, so an empty file with a zip name is told of as empty
            // rather than as an archive to extract.
            if (facts.emptyFile) return MapFate::EmptyFile;
            return facts.zipName ? MapFate::ZipArchive : MapFate::NotAMap;
        case MapEnd::NotSupported: return MapFate::NotSupported;
        case MapEnd::SourceNotOpened:
            switch (outcome.cause) {
                case FileCause::NotFound: return MapFate::MapGone;
                case FileCause::InUse: return MapFate::MapInUse;
                case FileCause::NoPermission: return MapFate::MapNotReadable;
                default: return MapFate::MapCanNotOpen;
            }
        case MapEnd::SourceUnreadable: return MapFate::CanNotRead;
        case MapEnd::DestinationNotCreated:
            switch (outcome.cause) {
                case FileCause::NameTaken: return MapFate::NameTaken;
                case FileCause::NoPermission: return notWritable;
                case FileCause::DiskFull: return MapFate::DiskFull;
                case FileCause::NotFound: return MapFate::FolderMissing;
                case FileCause::NameTooLong: return MapFate::NameTooLong;
                default: return MapFate::CanNotCreate;
            }
        case MapEnd::DestinationNotWritten:
            switch (outcome.cause) {
                case FileCause::DiskFull: return MapFate::DiskFull;
                case FileCause::NoPermission: return notWritable;
                // Its final name, given once the map is whole.
                case FileCause::NameTaken: return MapFate::NameTaken;
                case FileCause::NotFound: return MapFate::FolderMissing;
                case FileCause::NameTooLong: return MapFate::NameTooLong;
                default: return MapFate::WriteFailed;
            }
        case MapEnd::Stopped: return MapFate::Stopped;
        // The drop never names a new map as its map.
        case MapEnd::SameNames: break;
    }
    // SameNames ends up here by its break, as would a value outside the enum.
    return MapFate::CanNotCreate;
}

namespace {

// Returns no value when the player cancels. The inner loop feeds keys to one AnswerLine until a
// step brings an answer; the outer one repeats the question for as long as the answer is AskAgain.
std::optional<LevelMode> askForMode(DropLanguage language, DropSession& host, Console& console) {
    for (;;) {
        console.text(std::string("\n").append(dropText(DropText::Question, language)));
        // A new line for each question, so nothing typed before AskAgain is carried into the next
        // answer.
        AnswerLine line;
        std::optional<Answer> answer;
        while (!answer) {
            const std::optional<char32_t> typed = host.readKey();
            // No key from the host means no more input will be waited for: it counts as Cancel,
            // with a line end to close the question's line.
            AnswerLine::Step step = typed ? line.key(*typed) : AnswerLine::Step{Answer::Cancel, "\n"};
            if (!step.echo.empty()) console.text(step.echo);
            answer = step.answer;
        }
        switch (*answer) {
            case Answer::Raise: return LevelMode::Raise;
            case Answer::Lower: return LevelMode::Lower;
            // Leaves the switch only, so the outer loop asks again.
            case Answer::AskAgain: break;
            case Answer::Cancel: return std::nullopt;
        }
    }
}

// What the system says of a map and its new name, asked once, before the
// map is converted.
MapFacts factsOf(const DroppedMap& map, DropSession& host, std::optional<std::vector<std::wstring>>& programFiles) {
    MapFacts facts;
    // The size noted in the listing is used when there is one, and the host is asked otherwise.
    // Should neither know it, the comparison below is false and the file does not count as empty.
    const std::optional<std::uint64_t> size = map.size ? map.size : host.fileSize(map.path);
    facts.emptyFile = size == std::uint64_t{0};
    facts.zipName = hasZipExtension(nameOf(map.path));
    // Asked of the host for the first map that gets this far and then kept by convertEach for the
    // rest; an empty list counts as an answer too.
    if (!programFiles) programFiles = host.programFilesFolders();
    // The folder of the new map, not of the old one, since that is where writing is refused. Both
    // sides of the comparison go through sameNameKey, so they are compared in the same form.
    const std::wstring folderKey = host.sameNameKey(std::wstring(folderOf(map.newMap)));
    for (const std::wstring& folder : *programFiles) {
        if (isUnder(folderKey, host.sameNameKey(folder))) facts.newMapUnderProgramFiles = true;
    }
    return facts;
}

// A new map is written under its unfinished name and takes its own only when
// whole, by a rename that never replaces a file: a process ended in the
// middle leaves nothing that looks like a finished map.
void convertOne(DroppedMap& map, LevelMode mode, const MapFacts& facts, DropSession& host) {
    const std::wstring unfinished = unfinishedMapName(map.newMap);
    MapOutcome outcome = host.convertMap(map.path, unfinished, mode);
    // A file of that name says it is this program's and was never finished:
    // a run ended by force left it.
    if (outcome.end == MapEnd::DestinationNotCreated && outcome.cause == FileCause::NameTaken &&
        host.removeFile(unfinished)) {
        // One more try and no loop: if the name is taken again, that outcome stands.
        outcome = host.convertMap(map.path, unfinished, mode);
    }
    if (outcome.end == MapEnd::Converted || outcome.end == MapEnd::CopiedUnchanged) {
        if (const FileStatus named = host.renameNewMap(unfinished, map.newMap); !named.ok()) {
            // The map was whole but could not take its name, so the outcome becomes a failure with
            // the rename's cause; NameTaken, for one, reaches the player as that fate. Created is
            // what makes the step below remove the unfinished file.
            outcome = {MapEnd::DestinationNotWritten, named.cause(), NewMapFile::Created, outcome.monsters};
        }
    }
    map.monsters = outcome.monsters;
    map.fate = fateOf(outcome, facts);
    // A new map that is not whole is no map: it goes, where this run made it.
    const bool whole = map.fate == MapFate::Converted || map.fate == MapFate::CopiedUnchanged;
    if (!whole && outcome.newMap == NewMapFile::Created) {
        // The fate is already set, so a removal that fails adds Left to it and does not hide why
        // the map failed.
        map.unfinished = host.removeFile(unfinished) ? UnfinishedFile::Removed : UnfinishedFile::Left;
    }
}

void convertEach(std::vector<DroppedMap>& maps, LevelMode mode, DropLanguage language, DropSession& host,
                 Console& console) {
    // Empty until factsOf first needs it, so a run in which no map reaches conversion does not ask
    // the host.
    std::optional<std::vector<std::wstring>> programFiles;
    FolderGroups groups;
    PacedLines lines(console, host);
    lines.add("\n");
    host.conversionsStart();
    for (DroppedMap& map : maps) {
        // Comes before the stop check and before any line is added: an earlier result gets neither
        // a fate nor a line here.
        if (map.leftOut == LeftOut::EarlierResult) continue;
        // The maps after a stop keep NotStarted, and are told of together.
        if (host.stopRequested()) break;
        lines.beforeMap(map.size);
        if (map.leftOut == LeftOut::InTemporaryFolder) {
            map.fate = MapFate::InTemporaryFolder;
        } else if (map.leftOut == LeftOut::OriginalUnreadable) {
            map.fate = MapFate::OriginalUnreadable;
        } else if (map.newMap.empty()) {
            // Tested before anything uses the new name, as convertOne would otherwise build an
            // unfinished name out of nothing.
            map.fate = MapFate::NoFreeName;
        } else if (host.isDeviceName(map.path)) {
            map.fate = MapFate::DeviceName;
        } else if (nameOf(map.newMap).size() > kLongestFileName) {
            map.fate = MapFate::NameTooLong;
        } else {
            convertOne(map, mode, factsOf(map, host, programFiles), host);
        }
        std::string text;
        groups.add(text, map.path);
        text.append(lineOf(map, mode, language));
        lines.add(text);
    }
    // The loop is left early only by break, so a stopped run also comes through here and
    // conversionsStart gets its conversionsEnd.
    lines.write();
    host.conversionsEnd();
}

}  // namespace

int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropSession& host, Console& console) {
    DropListing listing = listDrop(dropped, host);
    console.text(listingText(listing, language));

    // A reference, since nameNewMaps works on the listing and convertEach then reads the new names
    // through maps.
    std::vector<DroppedMap>& maps = listing.maps;
    // True for an empty list as well, which is then told apart below. The question is not asked
    // when no answer could convert a map.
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
    // Earlier results do not count against the run: two maps converted and one left out as such
    // give kExitSuccess. Any other map has to pass isConverted.
    const bool allConverted = std::all_of(maps.begin(), maps.end(), [](const DroppedMap& map) {
        return map.leftOut == LeftOut::EarlierResult || isConverted(map);
    });
    return allConverted ? kExitSuccess : kExitFailure;
}

}  // namespace kovastep
