// The few file calls the map files need, on descriptors, for each platform.
#pragma once

#include <cstddef>

#include "map/map_types.h"
#include "platform/path_char.h"

namespace kovastep::platform {

// Bytes moved by one call, or -1 with errno set.
using IoCount = std::ptrdiff_t;

// What an opened source is. A device other than the null device (a serial
// port, the console) can keep a read waiting for ever and cannot go back, so
// the run reads nothing from it.
enum class SourceKind {
    File,    // a file, a pipe, or the null device, which reads as empty
    Device,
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
IoCount writeSome(int fd, const Byte* data, std::size_t size);
bool seekToStart(int fd);
int closeFile(int fd);

}  // namespace kovastep::platform
