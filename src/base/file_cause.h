// Why the system refused a file: what the drop mode and the page can tell a
// player beyond the tool's own message. Each platform's file layer finds it
// from its own error codes.
#pragma once

namespace kovastep {

enum class FileCause {
    Unknown,
    NameTaken,     // something of that name is there
    NotFound,      // the file, or the folder it is to go in, is not there
    InUse,         // another program holds it open and lets nobody in
    NoPermission,  // the user may not, or the disk is read-only
    DiskFull,
};

}  // namespace kovastep
