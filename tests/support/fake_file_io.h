// The platform's file calls for tests, linked in place of the real ones:
// files live in memory by name, and the calls fail or are interrupted the way
// a disk, a network share or a signal makes them. The map files above them
// (FileSource, FileSink) and the driver run unchanged.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_types.h"
#include "platform/path_char.h"

namespace kovastep::testing {

using PathString = std::basic_string<PathChar>;

// A file name as the platform passes it, from ASCII text.
PathString pathOf(std::string_view ascii);

enum class Interruptions {
    None,
    Reads,   // every read call is first interrupted by a signal, nothing moved
    Writes,  // the same for every write call
};

enum class CreatedFileClose {
    Succeeds,
    Fails,  // the file keeps every byte written to it, but its close fails
};

enum class CreatedFileSync {
    Succeeds,
    Fails,           // the data does not reach the device: the sync says the disk is full
    FailsOtherwise,  // it fails for a cause the system does not name
};

struct FileFaults {
    static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

    // A read that would deliver the byte at this offset of a file fails; the
    // bytes before it are delivered first.
    std::size_t readFailsAt = kNever;
    Interruptions interruptions = Interruptions::None;
    // Bytes one call moves at most, as a pipe or a slow device gives them.
    std::size_t mostPerCall = kNever;
    CreatedFileClose createdFileClose = CreatedFileClose::Succeeds;
    CreatedFileSync createdFileSync = CreatedFileSync::Succeeds;
    // Reads end at this offset, though the file's size is still its whole
    // length: a file cut short while it is read.
    std::size_t endsAt = kNever;
    // A write to a created file that would reach this offset says the disk
    // is full; the bytes before it are written first.
    std::size_t diskFullAt = kNever;
};

class FakeFiles {
public:
    // No files, no open descriptors, and these faults from now on.
    static void reset(const FileFaults& faults = {});
    static void add(const PathString& name, std::vector<Byte> contents);
    // A device, such as a serial port, that would give these bytes if read.
    static void addDevice(const PathString& name, std::vector<Byte> input);
    // The file's bytes, or nullptr when there is no file of that name.
    static const std::vector<Byte>* contents(const PathString& name);
    // Calls that opened or created a file, successful or not.
    static std::size_t openCalls();
    // Read calls on any descriptor.
    static std::size_t readCalls();
    // Syncs of a created file to its device.
    static std::size_t syncCalls();
    // Descriptors handed out and not closed yet.
    static std::size_t openDescriptors();
    // Calls that closed or used a descriptor that was not open.
    static std::size_t badDescriptorCalls();
};

}  // namespace kovastep::testing
