#include "map/conversion_pass.h"

#include <vector>

namespace kovastep {

ConversionPass::ConversionPass(const MapHeader& header, LevelMode mode, EchoSink& echo)
    : locator_(header), editor_(header.layout, mode, echo) {}

void ConversionPass::convert(std::span<Byte> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Outside the window, bytes that cannot begin a header change nothing:
        // they are passed over in one step.
        if (!locator_.unitsWindowOpen()) {
            i += locator_.quietPrefix(bytes.subspan(i));
            if (i == bytes.size()) break;
        }
        // The locator sees the byte as read, before any edit.
        locator_.feed(bytes[i]);
        if (locator_.unitsWindowOpen()) {
            bytes[i] = editor_.edit(bytes[i]);
        }
        ++i;
    }
}

PassResult ConversionPass::run(ByteSource& source, ByteSink& sink, std::size_t blockSize) {
    std::vector<Byte> block(blockSize == 0 ? 1 : blockSize);
    for (;;) {
        const ReadResult read = source.read(block);
        const std::span<Byte> delivered(block.data(), read.count);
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
