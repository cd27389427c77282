#include "file_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace kovastep {

namespace {

#ifdef _WIN32
using IoCount = int;
constexpr std::size_t kMaxIo = 1u << 30;

int openForReading(const char* path) { return ::_open(path, _O_RDONLY | _O_BINARY); }
int createExclusively(const char* path) {
    return ::_open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
IoCount readSome(int fd, Byte* data, std::size_t size) {
    return ::_read(fd, data, static_cast<unsigned>(std::min(size, kMaxIo)));
}
IoCount writeSome(int fd, const Byte* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(std::min(size, kMaxIo)));
}
bool seekToStart(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) == 0; }
int closeFile(int fd) { return ::_close(fd); }
#else
using IoCount = ssize_t;

int openForReading(const char* path) { return ::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC); }
int createExclusively(const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
}
IoCount readSome(int fd, Byte* data, std::size_t size) { return ::read(fd, data, size); }
IoCount writeSome(int fd, const Byte* data, std::size_t size) { return ::write(fd, data, size); }
bool seekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }
int closeFile(int fd) { return ::close(fd); }
#endif

}  // namespace

std::unique_ptr<FileSource> FileSource::open(const char* path) {
    const int fd = openForReading(path);
    if (fd < 0) return nullptr;
    return std::unique_ptr<FileSource>(new FileSource(fd));
}

FileSource::~FileSource() { closeFile(fd_); }

ReadResult FileSource::read(std::span<Byte> buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const IoCount got = readSome(fd_, buffer.data() + done, buffer.size() - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0) {
            return {done, ReadStatus::End};
        } else if (errno != EINTR) {
            return {done, ReadStatus::Failed};
        }
    }
    return {done, ReadStatus::Delivered};
}

RewindOutcome FileSource::rewind() {
    // A pipe cannot go back: its first bytes are gone.
    return seekToStart(fd_) ? RewindOutcome::Rewound : RewindOutcome::Failed;
}

std::unique_ptr<FileSink> FileSink::createNew(const char* path) {
    const int fd = createExclusively(path);
    if (fd < 0) return nullptr;
    return std::unique_ptr<FileSink>(new FileSink(fd));
}

FileSink::FileSink(int fd) : fd_(fd), buffer_(std::make_unique_for_overwrite<Byte[]>(kBufferSize)) {}

FileSink::~FileSink() {
    if (fd_ >= 0) finish();
}

WriteOutcome FileSink::writeThrough(std::span<const Byte> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const IoCount put = writeSome(fd_, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put == 0 || errno != EINTR) {
            return WriteOutcome::Failed;
        }
    }
    return WriteOutcome::Written;
}

WriteOutcome FileSink::flush() {
    const std::size_t pending = buffered_;
    buffered_ = 0;
    return writeThrough(std::span(buffer_.get(), pending));
}

WriteOutcome FileSink::write(std::span<const Byte> bytes) {
    if (fd_ < 0) return WriteOutcome::Failed;
    // Large blocks go straight to the file when nothing is waiting before them.
    if (buffered_ == 0 && bytes.size() >= kBufferSize) {
        return writeThrough(bytes);
    }
    while (!bytes.empty()) {
        const std::size_t room = kBufferSize - buffered_;
        const std::size_t take = std::min(room, bytes.size());
        std::memcpy(buffer_.get() + buffered_, bytes.data(), take);
        buffered_ += take;
        bytes = bytes.subspan(take);
        if (buffered_ == kBufferSize && flush() == WriteOutcome::Failed) {
            return WriteOutcome::Failed;
        }
    }
    return WriteOutcome::Written;
}

WriteOutcome FileSink::finish() {
    if (fd_ < 0) return WriteOutcome::Failed;
    const WriteOutcome flushed = flush();
    const int closed = closeFile(fd_);
    fd_ = -1;
    return flushed == WriteOutcome::Written && closed == 0 ? WriteOutcome::Written : WriteOutcome::Failed;
}

}  // namespace kovastep
