#include "map/conversion_pass.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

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

// The page-aligned part of `size` bytes within storage that has room for it.
std::span<Byte> alignedIn(Byte* storage, std::size_t size) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage);
    const std::size_t skip = (kPassBlockAlignment - address % kPassBlockAlignment) % kPassBlockAlignment;
    return {storage + skip, size};
}

// A block of `size` bytes, left uninitialised (every byte used is read into
// it first), or nothing where memory is short.
template <class Storage>
std::span<Byte> getBlock(Storage& storage, std::size_t size) {
    storage.reset(static_cast<Byte*>(std::malloc(size + kPassBlockAlignment - 1)));
    return storage ? alignedIn(storage.get(), size) : std::span<Byte>();
}

}  // namespace

void ConversionPass::FreeBlock::operator()(Byte* block) const { std::free(block); }

void ConversionPass::getBlocks(PassBlocks blocks) {
    firstBlock_ = getBlock(firstStorage_, blocks.first == 0 ? 1 : blocks.first);
    if (firstBlock_.empty()) firstBlock_ = alignedIn(smallStorage_, kSmallPassBlock);
    // The larger block is only asked for: untouched, its pages cost nothing
    // until a map is that large.
    grownBlock_ = blocks.grown > firstBlock_.size() ? getBlock(grownStorage_, blocks.grown) : std::span<Byte>();
    growAfter_ = blocks.growAfter;
    blocksGot_ = true;
}

PassResult ConversionPass::run(ByteSource& source, ByteSink& sink, PassBlocks blocks) {
    if (!blocksGot_) getBlocks(blocks);
    std::span<Byte> block = firstBlock_;
    std::size_t passed = 0;
    for (;;) {
        if (passed >= growAfter_ && !grownBlock_.empty() && block.data() != grownBlock_.data()) {
            block = grownBlock_;
            firstStorage_.reset();  // the first block's pages go back
        }
        const ReadResult read = source.read(block);
        const std::span<Byte> delivered = block.first(read.count);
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
