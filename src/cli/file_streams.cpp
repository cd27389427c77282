#include "cli/file_streams.h"

#include <cerrno>

#include "platform/file_io.h"

namespace kovastep {

using platform::IoCount;
using platform::closeFile;
using platform::createExclusively;
using platform::openForReading;
using platform::readSome;
using platform::seekToStart;
using platform::syncToDevice;
using platform::writeSome;

std::unique_ptr<FileSource> FileSource::open(const PathChar* path) {
    auto source = std::make_unique<FileSource>();
    if (!source->openFile(path)) return nullptr;
    return source;
}

bool FileSource::openFile(const PathChar* path) {
    const platform::OpenedSource opened = openForReading(path);
    if (opened.fd < 0) return false;
    fd_ = opened.fd;
    kind_ = opened.kind;
    sizeWhenOpened_ = platform::regularFileSize(opened.fd);
    position_ = 0;
    return true;
}

FileSource::~FileSource() {
    if (fd_ >= 0) closeFile(fd_);
}

ReadResult FileSource::read(std::span<Byte> buffer) {
    if (fd_ < 0) return {0, ReadStatus::Failed};
    std::size_t done = 0;
    while (done < buffer.size()) {
        const IoCount got = readSome(fd_, buffer.data() + done, buffer.size() - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
            position_ += static_cast<std::uint64_t>(got);
        } else if (got == 0) {
            const bool cutShort = sizeWhenOpened_ && position_ < *sizeWhenOpened_;
            return {done, cutShort ? ReadStatus::Failed : ReadStatus::End};
        } else if (errno != EINTR) {
            return {done, ReadStatus::Failed};
        }
    }
    return {done, ReadStatus::Delivered};
}

RewindOutcome FileSource::rewind() {
    // A pipe cannot go back: its first bytes are gone.
    if (fd_ < 0 || !seekToStart(fd_)) return RewindOutcome::Failed;
    position_ = 0;
    return RewindOutcome::Rewound;
}

bool FileSink::createNew(const PathChar* path) {
    fd_ = createExclusively(path);
    return fd_ >= 0;
}

FileSink::~FileSink() {
    if (fd_ >= 0) finish();
}

WriteOutcome FileSink::write(std::span<const Byte> bytes) {
    if (fd_ < 0) return WriteOutcome::Failed;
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

// "Done!" means the map is on the disk: its data reaches the device before
// the file is closed, and a failure on the way is the write failure it is.
// The file is closed either way; a failed sync's errno is the one kept.
WriteOutcome FileSink::finish() {
    if (fd_ < 0) return WriteOutcome::Failed;
    const bool synced = syncToDevice(fd_) == 0;
    const int syncError = errno;
    const int closed = closeFile(fd_);
    fd_ = -1;
    if (!synced) errno = syncError;
    return synced && closed == 0 ? WriteOutcome::Written : WriteOutcome::Failed;
}

}  // namespace kovastep
