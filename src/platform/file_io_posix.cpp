#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "platform/file_io.h"

namespace kovastep::platform {

// The one table of what errno says of a file, for every call here.
FileCause causeOfErrno(int error) {
    switch (error) {
        case EEXIST: return FileCause::NameTaken;
        case ENOENT:
        case ENOTDIR: return FileCause::NotFound;
        case EBUSY:
        case ETXTBSY: return FileCause::InUse;
        case EACCES:
        case EPERM:
        case EROFS: return FileCause::NoPermission;
        case ENOSPC:
        case EDQUOT: return FileCause::DiskFull;
        case ENAMETOOLONG: return FileCause::NameTooLong;
        default: return FileCause::Unknown;
    }
}

namespace {

IoStep stepOf(ssize_t count) {
    if (count >= 0) return {static_cast<std::size_t>(count)};
    if (errno == EINTR) return {0, IoEnd::Interrupted};
    return {0, IoEnd::Failed, causeOfErrno(errno)};
}

}  // namespace

// Opened without waiting: a FIFO's open would wait for a writer for ever. A
// FIFO is refused unread, as it could not go back after the header anyway;
// anything else is then read with reads that wait. A terminal is read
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
    if (fd < 0) return {-1, SourceKind::File, causeOfErrno(errno)};
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) return {fd, SourceKind::Device};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        const FileCause cause = causeOfErrno(errno);
        ::close(fd);
        return {-1, SourceKind::File, cause};
    }
    return {fd, SourceKind::File};
}

std::optional<std::uint64_t> regularFileSize(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

CreatedFile createExclusively(const PathChar* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return {-1, causeOfErrno(errno)};
    return {fd};
}

IoStep readSome(int fd, Byte* data, std::size_t size) { return stepOf(::read(fd, data, size)); }
IoStep writeSome(int fd, const Byte* data, std::size_t size) { return stepOf(::write(fd, data, size)); }

FileStatus syncToDevice(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return FileStatus::failed(causeOfErrno(errno));
    if (!S_ISREG(status.st_mode)) return FileStatus::done();
    int synced = 0;
    do {
        synced = ::fdatasync(fd);
    } while (synced != 0 && errno == EINTR);
    if (synced != 0) return FileStatus::failed(causeOfErrno(errno));
    return FileStatus::done();
}
bool seekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }
FileStatus closeFile(int fd) {
    if (::close(fd) != 0) return FileStatus::failed(causeOfErrno(errno));
    return FileStatus::done();
}

bool removeFile(const PathChar* path) { return ::unlink(path) == 0; }

}  // namespace kovastep::platform
