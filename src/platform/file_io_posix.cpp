#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_io.h"

namespace kovastep::platform {

// Opened without waiting: a FIFO's open would wait for a writer for ever. A
// FIFO is refused unread, as it could not go back after the header anyway;
// everything else is read as before, reads waiting again. A terminal is read
// like a file: the header is read, and the rewind after it fails.
OpenedSource openForReading(const PathChar* path) {
    const int fd = ::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {-1, SourceKind::File};
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) return {fd, SourceKind::Device};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        ::close(fd);
        return {-1, SourceKind::File};
    }
    return {fd, SourceKind::File};
}

std::optional<std::uint64_t> regularFileSize(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

int createExclusively(const PathChar* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
}

IoCount readSome(int fd, Byte* data, std::size_t size) { return ::read(fd, data, size); }
IoCount writeSome(int fd, const Byte* data, std::size_t size) { return ::write(fd, data, size); }
bool seekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }
int closeFile(int fd) { return ::close(fd); }

}  // namespace kovastep::platform
