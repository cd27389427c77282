// The few file calls the map files need, on descriptors, for each platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/path_char.h"

namespace kovastep::platform {

// One byte of a file, as the map format reads it.
using Byte = std::uint8_t;

// Bytes moved by one call, or -1 with errno set.
using IoCount = std::ptrdiff_t;

// What an opened source is. A device other than the null device (a serial
// port, the console) or a FIFO can keep a read waiting for ever and cannot go
// back, so the run reads nothing from it.
enum class SourceKind {
    File,    // a file, an anonymous pipe's name, a terminal, or the null device, which reads as empty
    Device,  // a device, or on POSIX a FIFO, which is opened without waiting for a writer
};

struct OpenedSource {
    int fd;  // -1 when the source did not open
    SourceKind kind;
};

// Binary reading; never creates a file and denies other processes nothing.
OpenedSource openForReading(const PathChar* path);
// Binary writing; fails when anything of that name exists, a link included.
int createExclusively(const PathChar* path);
IoCount readSome(int fd, Byte* data, std::size_t size);
// The size of a regular file; nothing for anything else (a pipe, a device).
std::optional<std::uint64_t> regularFileSize(int fd);
IoCount writeSome(int fd, const Byte* data, std::size_t size);
// Hands a regular file's data to the device and waits for it, so that a
// failure on its way there (a full or failing disk) is told now and not lost
// after the close; anything else is left as it is. 0, or -1 with errno set.
int syncToDevice(int fd);
bool seekToStart(int fd);
int closeFile(int fd);

}  // namespace kovastep::platform
