#include "map/conversion_pass.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace kovastep {

ConversionPass::ConversionPass(const MapHeader& header, LevelMode mode, EchoSink& echo, LevelObserver* observer)
    : locator_(header), editor_(header.layout, mode, echo, observer) {}

std::span<const Byte> ConversionPass::convert(std::span<Byte> block) {
    const std::size_t carried = heldCount_;
    const std::span<Byte> stretch = block.subspan(kPassRoom - carried);
    std::copy_n(held_.begin(), carried, stretch.begin());
    convertFrom(stretch, carried);
    // Once the window has closed nothing decides them: they stay as read.
    heldCount_ = locator_.unitsWindowOpen() ? editor_.held() : 0;
    std::copy_n(stretch.end() - static_cast<std::ptrdiff_t>(heldCount_), heldCount_, held_.begin());
    return stretch.first(stretch.size() - heldCount_);
}

void ConversionPass::convertFrom(std::span<Byte> bytes, std::size_t from) {
    std::size_t i = from;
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
                    editor_.edit(bytes, i);
                    ++i;
                }
            }
        } else {
            i = quietEnd;
        }
        if (i == bytes.size()) break;
        // The locator sees the byte as read, before any edit.
        locator_.feed(bytes[i]);
        if (locator_.unitsWindowOpen()) editor_.edit(bytes, i);
        ++i;
    }
}

namespace {

// A block of `size` bytes that starts on a page within storage that has room
// for it, with the pass's room before it.
std::span<Byte> alignedIn(Byte* storage, std::size_t size) {
    const auto address = reinterpret_cast<std::uintptr_t>(storage + kPassRoom);
    const std::size_t skip = (kPassBlockAlignment - address % kPassBlockAlignment) % kPassBlockAlignment;
    return {storage + skip, kPassRoom + size};
}

// A block of `size` bytes, left uninitialised (every byte used is read into
// it first), or nothing where memory is short.
std::span<Byte> getBlock(HeldRoom<Byte>& storage, std::size_t size) {
    storage = holdRoom<Byte>(kPassRoom + size + kPassBlockAlignment - 1);
    return storage ? alignedIn(storage.get(), size) : std::span<Byte>();
}

}  // namespace

void ConversionPass::getBlocks(PassBlocks blocks) {
    firstBlock_ = getBlock(firstStorage_, blocks.first == 0 ? 1 : blocks.first);
    if (firstBlock_.empty()) firstBlock_ = std::span<Byte>(smallStorage_);
    // The larger block is only asked for: untouched, its pages cost nothing
    // until a map is that large.
    grownBlock_ = blocks.grown > firstBlock_.size() - kPassRoom ? getBlock(grownStorage_, blocks.grown) : std::span<Byte>();
    growAfter_ = blocks.growAfter;
    blocksGot_ = true;
}

PassResult ConversionPass::run(ByteSource& source, ByteSink& sink, PassBlocks blocks) {
    if (!blocksGot_) getBlocks(blocks);
    std::span<Byte> block = firstBlock_;
    std::size_t passed = 0;
    const auto written = [&sink](std::span<const Byte> bytes) {
        return bytes.empty() || sink.write(bytes) == WriteOutcome::Written;
    };
    for (;;) {
        if (passed >= growAfter_ && !grownBlock_.empty() && block.data() != grownBlock_.data()) {
            block = grownBlock_;
            firstStorage_.reset();  // the first block's pages go back
        }
        const ReadResult read = source.read(block.subspan(kPassRoom));
        passed += read.count;
        // Bytes delivered before a read failure are still written, as a
        // byte-by-byte copy would have written them.
        if (!written(convert(block.first(kPassRoom + read.count)))) {
            return {PassOutcome::WriteFailed, unitsSectionFound()};
        }
        if (read.status != ReadStatus::Delivered && !written(heldBack())) {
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
