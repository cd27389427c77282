// How one map's run ended: the message that closed it and, when the new map
// could not be made or written, why the system refused it. The command line
// prints only the message; the drop mode tells the player the reason too.
#pragma once

#include <cerrno>

#include "base/exit_status.h"
#include "messages.h"

namespace kovastep {

// What the system said when the destination could not be created or written.
enum class DestinationProblem {
    None,
    Exists,             // something of that name is there
    FolderNotWritable,  // no permission, or a read-only disk
    DiskFull,
    FolderMissing,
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

struct MapVerdict {
    Message message;  // Done, NoChanges, or the failure's message
    DestinationProblem destination = DestinationProblem::None;

    friend bool operator==(const MapVerdict&, const MapVerdict&) = default;
};

// A completed copy, changed or not, is a success; anything else a failure.
constexpr int exitStatusFor(Message verdict) {
    return verdict == Message::Done || verdict == Message::NoChanges ? kExitSuccess : kExitFailure;
}

}  // namespace kovastep
