// The run of the tool from an opened source to its verdict: the header check,
// the conversion pass into a new destination, and the messages on the way.
// The console program runs it on files, the web page on memory.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/held.h"
#include "map/conversion_pass.h"
#include "map/map_types.h"
#include "map/unit_record_editor.h"
#include "core/map_verdict.h"
#include "core/messages.h"

namespace kovastep {

// Prints a message that ends the run and gives it back.
Message printMessage(RunOutput& output, Message message);

// Creates the destination, or gives null when it can not be created new.
using DestinationFactory = std::function<Held<ByteSink>()>;

// Returns the message that ended the run. The source is released as soon as
// the pass is over, before the destination is finished.
Message runMapConversion(Held<ByteSource> source, LevelMode mode, const DestinationFactory& createDestination,
                     RunOutput& output, LevelObserver* observer = nullptr);

// The two ends of that run, for a caller that feeds the pass itself (the web
// page, block by block as the browser reads the file).

// The header check on the source's first bytes and its messages, up to
// "Converting in progress... ".
struct MapStart {
    std::optional<MapHeader> header;        // set when the pass may begin
    Message failure = Message::CanNotRead;  // the message printed when not
};
MapStart startMapConversion(ByteSource& source, RunOutput& output);

// Prints the message for the pass's outcome and the destination's finish, or
// the verdict, and returns it.
Message endMapConversion(const PassResult& pass, WriteOutcome destinationFinished, RunOutput& output);

}  // namespace kovastep
