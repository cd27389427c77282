#include "web/map_buffer.h"

#include <new>

namespace kovastep::web {

class BufferSource final : public ByteSource {
public:
    explicit BufferSource(MapBuffer& buffer) : buffer_(buffer) {}

    ReadResult read(std::span<Byte> out) override {
        const std::size_t count = std::min(out.size(), buffer_.size_ - buffer_.read_);
        if (count > 0) std::memcpy(out.data(), buffer_.bytes_.get() + buffer_.read_, count);
        buffer_.read_ += count;
        return {count, count == out.size() ? ReadStatus::Delivered : ReadStatus::End};
    }

    RewindOutcome rewind() override {
        buffer_.read_ = 0;
        return RewindOutcome::Rewound;
    }

private:
    MapBuffer& buffer_;
};

class BufferSink final : public ByteSink {
public:
    explicit BufferSink(MapBuffer& buffer) : buffer_(buffer) {}

    // Never runs ahead of the source: a byte not yet read is never overwritten.
    WriteOutcome write(std::span<const Byte> bytes) override {
        if (bytes.size() > buffer_.read_ - buffer_.written_) return WriteOutcome::Failed;
        std::memmove(buffer_.bytes_.get() + buffer_.written_, bytes.data(), bytes.size());
        buffer_.written_ += bytes.size();
        return WriteOutcome::Written;
    }
    WriteOutcome finish() override { return WriteOutcome::Written; }

private:
    MapBuffer& buffer_;
};

bool MapBuffer::reserve(std::size_t size) {
    bytes_.reset();
    size_ = read_ = written_ = 0;
    // One byte at least, so that an empty map has a place too.
    bytes_.reset(new (std::nothrow) Byte[std::max<std::size_t>(size, 1)]);
    if (!bytes_) return false;
    size_ = size;
    return true;
}

std::unique_ptr<ByteSource> MapBuffer::source() {
    read_ = 0;
    return std::make_unique<BufferSource>(*this);
}

std::unique_ptr<ByteSink> MapBuffer::sink() {
    written_ = 0;
    return std::make_unique<BufferSink>(*this);
}

}  // namespace kovastep::web
