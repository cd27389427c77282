#include <fcntl.h>
#include <unistd.h>

#include "platform/file_io.h"

namespace kovastep::platform {

// A pipe or a terminal is read like a file: the header is read, and the rewind
// after it fails.
OpenedSource openForReading(const PathChar* path) {
    return {::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC), SourceKind::File};
}

int createExclusively(const PathChar* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
}

IoCount readSome(int fd, Byte* data, std::size_t size) { return ::read(fd, data, size); }
IoCount writeSome(int fd, const Byte* data, std::size_t size) { return ::write(fd, data, size); }
bool seekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }
int closeFile(int fd) { return ::close(fd); }

}  // namespace kovastep::platform
