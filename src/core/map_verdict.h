// How one map's run ended: the message that closed it and, when a file could
// not be opened, made or written, why the system refused it. The command line
// prints only the message; the drop mode tells the player the reason too.
#pragma once

#include <cerrno>

#include "base/exit_status.h"
#include "core/messages.h"

namespace kovastep {

// What the system said when the source could not be opened.
enum class SourceProblem {
    None,
    Missing,   // moved or deleted
    InUse,     // another program holds it open and lets nobody read it
    NoAccess,  // the user may not read it
    Other,
};

// Where a platform has no errno of its own for a file held open with no
// sharing, its file layer says EBUSY.
constexpr SourceProblem sourceProblemFor(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return SourceProblem::Missing;
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return SourceProblem::InUse;
        case EACCES:
        case EPERM: return SourceProblem::NoAccess;
        default: return SourceProblem::Other;
    }
}

// What the system said when the destination could not be created or written.
enum class DestinationProblem {
    None,
    Exists,             // something of that name is there
    FolderNotWritable,  // no permission, or a read-only disk
    DiskFull,
    FolderMissing,
    Interrupted,  // the run was told to stop before the map was whole
    Other,
};

// From errno after a failed create or write.
constexpr DestinationProblem destinationProblemFor(int error) {
    switch (error) {
        case EEXIST: return DestinationProblem::Exists;
        case EACCES:
        case EPERM:
        case EROFS: return DestinationProblem::FolderNotWritable;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return DestinationProblem::DiskFull;
        case ENOENT:
        case ENOTDIR: return DestinationProblem::FolderMissing;
        default: return DestinationProblem::Other;
    }
}

// Whether the run created the destination: a failed run that did has left
// a file that is not a whole map.
enum class NewMapFile {
    NotCreated,
    Created,
};

struct MapVerdict {
    Message message;  // Done, NoChanges, or the failure's message
    DestinationProblem destination = DestinationProblem::None;
    SourceProblem source = SourceProblem::None;
    NewMapFile newMap = NewMapFile::NotCreated;

    friend bool operator==(const MapVerdict&, const MapVerdict&) = default;
};

// A completed copy, changed or not, is a success; anything else a failure.
constexpr int exitStatusFor(Message verdict) {
    return verdict == Message::Done || verdict == Message::NoChanges ? kExitSuccess : kExitFailure;
}

}  // namespace kovastep
