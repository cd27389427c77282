// The run of the tool from an opened source to its verdict: the header check,
// the conversion pass into a new destination, and the messages on the way.
// The console program runs it on files, the web page on memory.
#pragma once

#include <functional>
#include <memory>

#include "map/map_types.h"
#include "map/unit_record_editor.h"
#include "messages.h"

namespace kovastep {

// Creates the destination, or gives null when it can not be created new.
using DestinationFactory = std::function<std::unique_ptr<ByteSink>()>;

// Returns the exit status. The source is released as soon as the pass is over,
// before the destination is finished.
int runMapConversion(std::unique_ptr<ByteSource> source, LevelMode mode, const DestinationFactory& createDestination,
                     RunOutput& output, LevelObserver* observer = nullptr);

}  // namespace kovastep
