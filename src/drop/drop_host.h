// What the drop mode needs from the system, as one interface: the Windows
// program gives it the real calls, the tests a host in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/map_outcome.h"
#include "drop/drop_texts.h"
#include "map/map_types.h"
#include "platform/windows_console.h"

namespace kovastep {

using platform::DiskEntry;
using platform::DiskEntryKind;
using platform::FileId;

// What the drop mode needs from the system.
class DropHost {
public:
    virtual ~DropHost() = default;
    // The files and folders directly inside a folder.
    virtual std::vector<DiskEntry> folderEntries(const std::wstring& folder) = 0;
    // The full path of a name, as the system makes it.
    virtual std::wstring fullPath(const std::wstring& path) = 0;
    // Whether anything of that name exists (a file, a folder, a device).
    virtual bool exists(const std::wstring& path) = 0;
    // Whether the name is one Windows reads as a device or a file's stream,
    // without asking the disk.
    virtual bool isDeviceName(const std::wstring& path) = 0;
    // Two full paths name one file when their keys are equal: the system's
    // own comparison, every alphabet without regard to case.
    virtual std::wstring sameNameKey(const std::wstring& fullPath) = 0;
    // Explorer's order of two names: below, at or above 0.
    virtual int compareNames(const std::wstring& a, const std::wstring& b) = 0;
    // The user's temporary folder as a full path, or empty.
    virtual std::wstring temporaryFolder() = 0;
    // The Program Files folders as full paths.
    virtual std::vector<std::wstring> programFilesFolders() = 0;
    // Who a file is, whatever path reaches it.
    virtual std::optional<FileId> fileId(const std::wstring& path) = 0;
    virtual std::optional<std::uint64_t> fileSize(const std::wstring& path) = 0;
    // A map opened for reading; null when it cannot be.
    virtual std::unique_ptr<ByteSource> openMap(const std::wstring& path) = 0;
    virtual bool removeFile(const std::wstring& path) = 0;
    // The next key typed, or nothing at the end of input.
    virtual std::optional<char32_t> readKey() = 0;
    // A clock in milliseconds, for pacing the screen.
    virtual std::uint64_t milliseconds() = 0;

    // From the first map to the last: Ctrl+C, Ctrl+Break or a closing window
    // ask the run to stop, which it does after the map at hand.
    virtual void conversionsStart() = 0;
    virtual bool stopRequested() = 0;
    virtual void conversionsEnd() = 0;
    // One map converted as the command line would convert it, with nothing
    // shown; a stop requested ends it before its next block is written.
    // How the run ended, and what it counted.
    virtual MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) = 0;
};

struct DroppedItem {
    std::wstring path;
    DiskEntryKind kind;  // File or Folder
};

}  // namespace kovastep
