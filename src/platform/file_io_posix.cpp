#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "platform/file_io.h"

namespace kovastep::platform {

// Opened without waiting: a FIFO's open would wait for a writer for ever. A
// FIFO is refused unread, as it could not go back after the header anyway;
// everything else is read as before, reads waiting again. A terminal is read
// like a file: the header is read, and the rewind after it fails.
// A file another process holds a write lease on (Samba's kernel oplocks, an
// NFS delegation) refuses such an open with EWOULDBLOCK, and the refusal
// asks the holder to let go: the open is tried again until it has, as cat
// waits for it (the kernel breaks a lease that is not let go within
// /proc/sys/fs/lease-break-time, 45 s unless set). Each try is without
// waiting, so a name that has turned into a FIFO meanwhile is still not
// waited on.
OpenedSource openForReading(const PathChar* path) {
    constexpr int kFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    constexpr auto kLeaseRetry = std::chrono::milliseconds(10);
    constexpr auto kLongestLeaseWait = std::chrono::seconds(120);
    int fd = ::open(path, kFlags);
    const auto start = std::chrono::steady_clock::now();
    while (fd < 0 && (errno == EWOULDBLOCK || errno == EAGAIN || errno == EINTR) &&
           std::chrono::steady_clock::now() - start < kLongestLeaseWait) {
        const timespec pause{0, std::chrono::nanoseconds(kLeaseRetry).count()};
        ::nanosleep(&pause, nullptr);
        fd = ::open(path, kFlags);
    }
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

int syncToDevice(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return -1;
    if (!S_ISREG(status.st_mode)) return 0;
    int synced = 0;
    do {
        synced = ::fdatasync(fd);
    } while (synced != 0 && errno == EINTR);
    return synced;
}
bool seekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }
int closeFile(int fd) { return ::close(fd); }

}  // namespace kovastep::platform
