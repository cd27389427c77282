#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/file_io.h"

namespace kovastep::platform {

namespace {

// One call moves at most this much: the C runtime counts in an int.
constexpr std::size_t kMaxIo = 1u << 30;

unsigned ioSize(std::size_t size) { return static_cast<unsigned>(std::min(size, kMaxIo)); }

}  // namespace

// The wide calls take every name the file system allows; _SH_DENYNO leaves the
// files open to other programs, as the narrow calls did.
int openForReading(const PathChar* path) {
    return ::_wsopen(path, _O_RDONLY | _O_BINARY, _SH_DENYNO);
}

int createExclusively(const PathChar* path) {
    return ::_wsopen(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE);
}

IoCount readSome(int fd, Byte* data, std::size_t size) { return ::_read(fd, data, ioSize(size)); }
IoCount writeSome(int fd, const Byte* data, std::size_t size) { return ::_write(fd, data, ioSize(size)); }
bool seekToStart(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) == 0; }
int closeFile(int fd) { return ::_close(fd); }

}  // namespace kovastep::platform
