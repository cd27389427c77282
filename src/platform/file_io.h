// The few file calls the map files need, on descriptors, for each platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/byte.h"
#include "base/file_cause.h"
#include "platform/path_char.h"

namespace kovastep::platform {

// How one read or write call ended. A call interrupted by a signal is made
// again; a read that moved nothing has reached the end of the file.
enum class IoEnd {
    Moved,
    Interrupted,
    Failed,
};

struct IoStep {
    std::size_t moved = 0;
    IoEnd end = IoEnd::Moved;
    FileCause cause = FileCause::Unknown;  // when it failed
};

// What an opened source is. A device other than the null device (a serial
// port, the console) or a FIFO can keep a read waiting for ever and cannot go
// back, so the run reads nothing from it.
enum class SourceKind {
    File,    // a file, an anonymous pipe's name, a terminal, or the null device, which reads as empty
    Device,  // a device, or on POSIX a FIFO, which is opened without waiting for a writer
};

struct OpenedSource {
    int fd = -1;  // -1 when the source did not open
    SourceKind kind = SourceKind::File;
    FileCause cause = FileCause::Unknown;  // why it did not
};

struct CreatedFile {
    int fd = -1;  // -1 when the file was not created
    FileCause cause = FileCause::Unknown;
};

// Binary reading; never creates a file and denies other processes nothing.
OpenedSource openForReading(const PathChar* path);
// Binary writing; fails when anything of that name exists, a link included.
CreatedFile createExclusively(const PathChar* path);
IoStep readSome(int fd, Byte* data, std::size_t size);
// The size of a regular file; nothing for anything else (a pipe, a device).
std::optional<std::uint64_t> regularFileSize(int fd);
IoStep writeSome(int fd, const Byte* data, std::size_t size);
// Hands a regular file's data to the device and waits for it, so that a
// failure on its way there (a full or failing disk) is told now and not lost
// after the close; anything else is left as it is.
FileStatus syncToDevice(int fd);
bool seekToStart(int fd);
FileStatus closeFile(int fd);
// Removes a file the run made; false when it could not.
bool removeFile(const PathChar* path);

#ifndef _WIN32
// Why a call failed, from its errno, by the one table.
FileCause causeOfErrno(int error);
#endif

#ifdef _WIN32
// Why a Win32 call failed, from its GetLastError, by the one table.
FileCause causeOfWindowsError(unsigned long error);
// Gives a file another name, never over anything of that name.
FileStatus renameWithoutReplacing(const PathChar* from, const PathChar* to);
#endif

// A file descriptor that closes itself, unless it was closed first: a file
// is never left open, whatever way out a run takes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) closeFile(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) closeFile(fd_);
    }

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Closes it now, and says whether that went through.
    FileStatus close() {
        if (fd_ < 0) return FileStatus::failed(FileCause::Unknown);
        return closeFile(std::exchange(fd_, -1));
    }

private:
    int fd_ = -1;
};

}  // namespace kovastep::platform
