#include "cli/file_streams.h"

#include "platform/file_io.h"

namespace kovastep {

using platform::IoEnd;
using platform::IoStep;
using platform::createExclusively;
using platform::openForReading;
using platform::readSome;
using platform::seekToStart;
using platform::syncToDevice;
using platform::writeSome;

std::unique_ptr<FileSource> FileSource::open(const PathChar* path) {
    auto source = std::make_unique<FileSource>();
    if (!source->openFile(path).ok()) return nullptr;
    return source;
}

FileStatus FileSource::openFile(const PathChar* path) {
    const platform::OpenedSource opened = openForReading(path);
    if (opened.fd < 0) return FileStatus::failed(opened.cause);
    fd_ = platform::Fd(opened.fd);
    kind_ = opened.kind;
    sizeWhenOpened_ = platform::regularFileSize(opened.fd);
    position_ = 0;
    return FileStatus::done();
}

FileSource::~FileSource() = default;

ReadResult FileSource::read(std::span<Byte> buffer) {
    if (!fd_.valid()) return {0, ReadStatus::Failed};
    std::size_t done = 0;
    while (done < buffer.size()) {
        const IoStep got = readSome(fd_.get(), buffer.data() + done, buffer.size() - done);
        if (got.end == IoEnd::Failed) return {done, ReadStatus::Failed};
        if (got.end == IoEnd::Moved && got.moved == 0) {
            const bool cutShort = sizeWhenOpened_ && position_ < *sizeWhenOpened_;
            return {done, cutShort ? ReadStatus::Failed : ReadStatus::End};
        }
        done += got.moved;
        position_ += got.moved;
    }
    return {done, ReadStatus::Delivered};
}

RewindOutcome FileSource::rewind() {
    // A pipe cannot go back: its first bytes are gone.
    if (!fd_.valid() || !seekToStart(fd_.get())) return RewindOutcome::Failed;
    position_ = 0;
    return RewindOutcome::Rewound;
}

FileStatus FileSink::createNew(const PathChar* path) {
    const platform::CreatedFile created = createExclusively(path);
    if (created.fd < 0) return FileStatus::failed(created.cause);
    fd_ = platform::Fd(created.fd);
    return FileStatus::done();
}

WriteOutcome FileSink::failed(FileCause cause) {
    if (failure_.ok()) failure_ = FileStatus::failed(cause);
    return WriteOutcome::Failed;
}

FileSink::~FileSink() {
    if (fd_.valid()) finish();
}

WriteOutcome FileSink::write(std::span<const Byte> bytes) {
    if (!fd_.valid()) return failed(FileCause::Unknown);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const IoStep put = writeSome(fd_.get(), bytes.data() + done, bytes.size() - done);
        if (put.end == IoEnd::Failed) return failed(put.cause);
        // A write that takes nothing would take nothing again.
        if (put.end == IoEnd::Moved && put.moved == 0) return failed(FileCause::Unknown);
        done += put.moved;
    }
    return WriteOutcome::Written;
}

// "Done!" means the map is on the disk: its data reaches the device before
// the file is closed, and a failure on the way is the write failure it is.
// The file is closed either way; a failed sync's cause is the one kept.
WriteOutcome FileSink::finish() {
    if (!fd_.valid()) return failed(FileCause::Unknown);
    const FileStatus synced = syncToDevice(fd_.get());
    const FileStatus closed = fd_.close();
    if (!synced.ok()) return failed(synced.cause());
    if (!closed.ok()) return failed(closed.cause());
    return WriteOutcome::Written;
}

}  // namespace kovastep
