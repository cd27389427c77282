// Copies a whole map from source to sink in file order, following its
// sections, and edits the unit records inside the units window.
#pragma once

#include "map/map_types.h"
#include "map/section_locator.h"
#include "map/unit_record_editor.h"

namespace kovastep {

enum class PassOutcome {
    Completed,
    ReadFailed,
    WriteFailed,
};

struct PassResult {
    PassOutcome outcome;
    bool unitsSectionFound;  // meaningful with Completed
};

// Bytes read and written at a time. The result is the same for any size.
inline constexpr std::size_t kPassBlockSize = 128 * 1024;

class ConversionPass {
public:
    ConversionPass(const MapHeader& header, LevelMode mode, EchoSink& echo, LevelObserver* observer = nullptr);

    // Copies the source from its current position to its end into the sink,
    // which is written to but not finished.
    PassResult run(ByteSource& source, ByteSink& sink, std::size_t blockSize = kPassBlockSize);

    // Converts the next stretch of the map in place, exactly as if its bytes
    // were taken one at a time: read, shown to the locator, edited while the
    // units window is open.
    void convert(std::span<Byte> bytes);

    bool unitsSectionFound() const { return locator_.unitsSectionFound(); }

private:
    SectionLocator locator_;
    UnitRecordEditor editor_;
};

}  // namespace kovastep
