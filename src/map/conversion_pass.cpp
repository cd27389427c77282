#include "map/conversion_pass.h"

#include <cstdint>
#include <memory>

namespace kovastep {

ConversionPass::ConversionPass(const MapHeader& header, LevelMode mode, EchoSink& echo, LevelObserver* observer)
    : locator_(header), editor_(header.layout, mode, echo, observer) {}

void ConversionPass::convert(std::span<Byte> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Bytes that cannot complete a header leave the window as it is: the
        // locator takes them in one step.
        const std::size_t quietEnd = i + locator_.passOver(bytes.subspan(i));
        if (locator_.unitsWindowOpen()) {
            // Inside the window only the record bytes the editor acts on go
            // through it one at a time.
            while (i < quietEnd) {
                i += editor_.passOver(bytes.subspan(i, quietEnd - i));
                if (i < quietEnd) {
                    bytes[i] = editor_.edit(bytes[i]);
                    ++i;
                }
            }
        } else {
            i = quietEnd;
        }
        if (i == bytes.size()) break;
        // The locator sees the byte as read, before any edit.
        locator_.feed(bytes[i]);
        if (locator_.unitsWindowOpen()) {
            bytes[i] = editor_.edit(bytes[i]);
        }
        ++i;
    }
}

namespace {

// A page-aligned block, left uninitialised: every byte used is read into it
// first. Aligned by hand within a plain allocation: the C++17 aligned new
// would bring in C runtime functions that Windows XP's msvcrt.dll lacks.
class PassBlock {
public:
    explicit PassBlock(std::size_t size)
        : size_(size == 0 ? 1 : size), storage_(new Byte[size_ + kPassBlockAlignment - 1]) {}

    std::span<Byte> bytes() const {
        const auto address = reinterpret_cast<std::uintptr_t>(storage_.get());
        const std::size_t skip = (kPassBlockAlignment - address % kPassBlockAlignment) % kPassBlockAlignment;
        return {storage_.get() + skip, size_};
    }

private:
    std::size_t size_;
    std::unique_ptr<Byte[]> storage_;
};

}  // namespace

PassResult ConversionPass::run(ByteSource& source, ByteSink& sink, PassBlocks blocks) {
    auto block = std::make_unique<PassBlock>(blocks.first);
    std::size_t passed = 0;
    for (;;) {
        if (passed >= blocks.growAfter && block->bytes().size() < blocks.grown) {
            block.reset();  // the small block goes first: the peak stays one block
            block = std::make_unique<PassBlock>(blocks.grown);
        }
        const ReadResult read = source.read(block->bytes());
        const std::span<Byte> delivered = block->bytes().first(read.count);
        passed += read.count;
        convert(delivered);
        // Bytes delivered before a read failure are still written, as a
        // byte-by-byte copy would have written them.
        if (!delivered.empty() && sink.write(delivered) == WriteOutcome::Failed) {
            return {PassOutcome::WriteFailed, unitsSectionFound()};
        }
        switch (read.status) {
            case ReadStatus::Delivered: break;
            case ReadStatus::End: return {PassOutcome::Completed, unitsSectionFound()};
            case ReadStatus::Failed: return {PassOutcome::ReadFailed, unitsSectionFound()};
        }
    }
}

}  // namespace kovastep
