// The drop mode's use of the system, from the listing to the last map: the
// keys read one by one, the interrupts armed while maps are converted, a clock
// that goes on past the tick count's wrap, and each map converted with
// nothing shown. All of it goes through the one DropSystem.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/map_outcome.h"
#include "drop/drop_system.h"
#include "map/map_types.h"

namespace kovastep {

class DropSession {
public:
    explicit DropSession(DropSystem& system);

    // The files and folders directly inside a folder.
    std::vector<DiskEntry> folderEntries(const std::wstring& folder) { return system_.folderEntries(folder); }
    // The full path of a name, as the system makes it.
    std::wstring fullPath(const std::wstring& path) { return system_.fullPath(path); }
    // Whether anything of that name exists (a file, a folder, a device).
    bool exists(const std::wstring& path) { return system_.entryKind(path) != DiskEntryKind::Missing; }
    // Whether the name is one Windows reads as a device or a file's stream,
    // without asking the disk.
    bool isDeviceName(const std::wstring& path) { return system_.isDeviceName(path); }
    // Two full paths name one file when their keys are equal: the system's
    // own comparison, every alphabet without regard to case.
    std::wstring sameNameKey(const std::wstring& fullPath) { return system_.upperCase(fullPath); }
    // Explorer's order of two names: below, at or above 0.
    int compareNames(const std::wstring& a, const std::wstring& b) { return system_.compareLogically(a, b); }
    std::wstring temporaryFolder() { return system_.temporaryFolder(); }
    std::vector<std::wstring> programFilesFolders() { return system_.programFilesFolders(); }
    // Who a file is, whatever path reaches it.
    std::optional<FileId> fileId(const std::wstring& path) { return system_.fileId(path); }
    std::optional<std::uint64_t> fileSize(const std::wstring& path) { return system_.fileSize(path); }
    std::unique_ptr<ByteSource> openMap(const std::wstring& path) { return system_.openMap(path); }
    bool removeFile(const std::wstring& path) { return system_.removeFile(path); }
    // A whole new map takes its final name, never over a file.
    FileStatus renameNewMap(const std::wstring& unfinished, const std::wstring& final) {
        return system_.renameNewMap(unfinished, final);
    }

    // The next key typed, or nothing at the end of input. Keys pressed while
    // the list was shown do not answer; Ctrl+C while waiting ends the program.
    std::optional<char32_t> readKey();
    // A clock in milliseconds, for pacing the screen.
    std::uint64_t milliseconds();

    // From the first map to the last: Ctrl+C, Ctrl+Break or a closing window
    // ask the run to stop, which it does after the map at hand.
    void conversionsStart();
    bool stopRequested() const { return system_.interrupts().stopRequested(); }
    void conversionsEnd();
    // One map converted as the command line would convert it, with nothing
    // shown; a stop requested ends it before its next block is written.
    MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode);

private:
    DropSystem& system_;
    bool keysStarted_ = false;
    unsigned long lastTicks_;
    std::uint64_t elapsed_ = 0;
};

// Ctrl+C or Ctrl+Break while the program waits for the user ends the wait,
// and the program ends with the status it has then.
class InterruptEndsWait {
public:
    InterruptEndsWait(DropSystem& system, int status) : interrupts_(system.interrupts()) {
        interrupts_.endWaitWith(status);
    }
    ~InterruptEndsWait() { interrupts_.disarm(); }
    InterruptEndsWait(const InterruptEndsWait&) = delete;
    InterruptEndsWait& operator=(const InterruptEndsWait&) = delete;

private:
    ConsoleInterrupts& interrupts_;
};

// A stop the console's events asked for: Ctrl+C, Ctrl+Break or a closing window.
class StopOnInterrupt final : public StopRequest {
public:
    explicit StopOnInterrupt(const ConsoleInterrupts& interrupts) : interrupts_(interrupts) {}
    bool stopRequested() const override { return interrupts_.stopRequested(); }

private:
    const ConsoleInterrupts& interrupts_;
};

struct DroppedItem {
    std::wstring path;
    DiskEntryKind kind;  // File or Folder
};

}  // namespace kovastep
