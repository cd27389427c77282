// How one map's run ended, and why, and what it counted: the one value the
// run gives back, which each screen turns into its own words (the console
// into the tool's message, the drop mode into a reason and its counts, the
// page into its text).
#pragma once

#include "base/exit_status.h"
#include "base/file_cause.h"
#include "core/messages.h"
#include "core/monster_counts.h"

namespace kovastep {

enum class MapEnd {
    Converted,
    CopiedUnchanged,  // no units section: the copy is the map as it was
    SameNames,
    SourceNotOpened,
    NotAMap,
    NotSupported,
    SourceUnreadable,
    DestinationNotCreated,
    DestinationNotWritten,
    Stopped,  // told to stop before the new map was whole
};

// Whether the run created the destination: a failed run that did has left
// a file that is not a whole map.
enum class NewMapFile {
    NotCreated,
    Created,
};

struct MapOutcome {
    MapEnd end;
    FileCause cause = FileCause::Unknown;  // for a file not opened, created or written
    NewMapFile newMap = NewMapFile::NotCreated;
    MonsterCounts monsters{};  // as far as the run got

    friend bool operator==(const MapOutcome&, const MapOutcome&) = default;
};

// The tool's last message for it. Every failure to create the destination
// says the file exists, and a stopped run failed its next write.
constexpr Message messageFor(MapEnd end) {
    switch (end) {
        case MapEnd::Converted: return Message::Done;
        case MapEnd::CopiedUnchanged: return Message::NoChanges;
        case MapEnd::SameNames: return Message::SameNames;
        case MapEnd::SourceNotOpened: return Message::NoSource;
        case MapEnd::NotAMap: return Message::NotAMap;
        case MapEnd::NotSupported: return Message::NotSupported;
        case MapEnd::SourceUnreadable: return Message::CanNotRead;
        case MapEnd::DestinationNotCreated: return Message::DestinationNotCreated;
        case MapEnd::DestinationNotWritten:
        case MapEnd::Stopped: return Message::CanNotWrite;
    }
    return Message::CanNotWrite;
}

// A completed copy, changed or not, is a success; anything else a failure.
constexpr int exitStatusFor(MapEnd end) {
    return end == MapEnd::Converted || end == MapEnd::CopiedUnchanged ? kExitSuccess : kExitFailure;
}

}  // namespace kovastep
