// In-memory byte source and sink for tests, either can be made to fail at a
// chosen byte; and the echo and console text kept as strings.
#pragma once

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "base/console_output.h"
#include "map/span_source.h"
#include "map/map_types.h"

namespace kovastep::testing {

class MemorySource final : public ByteSource {
public:
    static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

    explicit MemorySource(std::vector<Byte> bytes, std::size_t failAt = kNever,
                          RewindOutcome rewindOutcome = RewindOutcome::Rewound)
        : bytes_(std::move(bytes)),
          failAt_(failAt),
          rewindOutcome_(rewindOutcome),
          readable_(std::span<const Byte>(bytes_).first(std::min(bytes_.size(), failAt_))) {}

    // Delivers bytes until the end, or until the byte at failAt, which fails.
    ReadResult read(std::span<Byte> buffer) override {
        ReadResult result = readable_.read(buffer);
        position_ += result.count;
        if (result.status == ReadStatus::End && position_ == failAt_) result.status = ReadStatus::Failed;
        return result;
    }

    RewindOutcome rewind() override {
        if (rewindOutcome_ == RewindOutcome::Rewound) {
            readable_.rewind();
            position_ = 0;
        }
        return rewindOutcome_;
    }

    std::size_t position() const { return position_; }

private:
    std::vector<Byte> bytes_;
    std::size_t failAt_;
    RewindOutcome rewindOutcome_;
    SpanSource readable_;
    std::size_t position_ = 0;  // the next byte's offset
};

// Keeps what is written; the write that would take it past `capacity` bytes
// fails after storing what fits, like a full disk.
class MemorySink final : public ByteSink {
public:
    explicit MemorySink(std::size_t capacity = std::numeric_limits<std::size_t>::max()) : capacity_(capacity) {}

    WriteOutcome write(std::span<const Byte> bytes) override {
        const std::size_t room = capacity_ - std::min(capacity_, bytes_.size());
        const std::size_t take = std::min(room, bytes.size());
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        return take == bytes.size() ? WriteOutcome::Written : WriteOutcome::Failed;
    }
    WriteOutcome finish() override { return WriteOutcome::Written; }

    const std::vector<Byte>& bytes() const { return bytes_; }

private:
    std::size_t capacity_;
    std::vector<Byte> bytes_;
};

// Console text kept as written, for the driver and the drop mode.
class CapturedOutput final : public ConsoleOutput {
public:
    void write(std::string_view text) override { text_ += text; }
    void flush() override {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class StringEcho final : public EchoSink {
public:
    void echo(std::string_view text) override { text_ += text; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace kovastep::testing
