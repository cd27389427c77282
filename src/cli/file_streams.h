// The source and destination map files, as byte source and sink.
#pragma once

#include <memory>
#include <optional>

#include "map/map_types.h"
#include "platform/file_io.h"
#include "platform/path_char.h"

namespace kovastep {

// The source map, opened for binary reading; opening never creates a file.
// It can be had before it is opened, so that a run has all its memory before
// it begins.
class FileSource final : public ByteSource {
public:
    static std::unique_ptr<FileSource> open(const PathChar* path);
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Whether the file opened, or why it did not.
    FileStatus openFile(const PathChar* path);

    ReadResult read(std::span<Byte> buffer) override;
    RewindOutcome rewind() override;

    // A device is not read at all: the run refuses it as a source that
    // cannot go back.
    platform::SourceKind kind() const { return kind_; }

private:
    platform::Fd fd_;
    platform::SourceKind kind_ = platform::SourceKind::File;
    // A file that ends before the size it had when opened was cut short
    // while it was read: the copy is not whole.
    std::optional<std::uint64_t> sizeWhenOpened_;
    std::uint64_t position_ = 0;
};

// The destination map, created exclusively: creation fails when anything of
// that name exists, a link included, so no file is ever overwritten. The
// pass hands it blocks of 128 KiB and more, which go straight to the file.
class FileSink final : public ByteSink {
public:
    FileSink() = default;
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // Whether the file was created new, or why it was not.
    FileStatus createNew(const PathChar* path);

    WriteOutcome write(std::span<const Byte> bytes) override;
    // Hands the data to the device and closes the file; either may fail.
    WriteOutcome finish() override;

    // What the system said of the first write, sync or close that failed.
    FileCause failureCause() const { return failure_.cause(); }

private:
    WriteOutcome failed(FileCause cause);

    platform::Fd fd_;
    FileStatus failure_ = FileStatus::done();  // the first failure
};

}  // namespace kovastep
