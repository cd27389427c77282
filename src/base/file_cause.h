// Why the system refused a file: what the drop mode and the page can tell a
// player beyond the tool's own message. Each platform's file layer finds it
// from its own error codes.
#pragma once

#include <optional>

namespace kovastep {

enum class FileCause {
    Unknown,
    NameTaken,     // something of that name is there
    NotFound,      // the file, or the folder it is to go in, is not there
    InUse,         // another program holds it open and lets nobody in
    NoPermission,  // the user may not, or the disk is read-only
    DiskFull,
    NameTooLong,   // the system will not take a name that long
};

// What a file call came to: done, or failed for a cause.
class FileStatus {
public:
    static constexpr FileStatus done() { return FileStatus(); }
    static constexpr FileStatus failed(FileCause cause) { return FileStatus(cause); }

    constexpr bool ok() const { return !cause_; }
    constexpr FileCause cause() const { return cause_.value_or(FileCause::Unknown); }

    friend constexpr bool operator==(const FileStatus&, const FileStatus&) = default;

private:
    constexpr FileStatus() = default;
    constexpr explicit FileStatus(FileCause cause) : cause_(cause) {}

    std::optional<FileCause> cause_;
};

}  // namespace kovastep
