#include "map/conversion_pass.h"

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

PassResult ConversionPass::run(ByteSource& source, ByteSink& sink, std::size_t blockSize) {
    // Left uninitialised: every byte used is read into it first. (Plain new,
    // as make_unique_for_overwrite is missing from emscripten's library.)
    const std::size_t size = blockSize == 0 ? 1 : blockSize;
    const std::unique_ptr<Byte[]> block(new Byte[size]);
    for (;;) {
        const ReadResult read = source.read(std::span(block.get(), size));
        const std::span<Byte> delivered(block.get(), read.count);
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
