// The run of the tool from an opened source to its outcome: the header check,
// the conversion pass into a new destination, and the messages on the way.
// The console program runs it on files, the web page on memory. The last
// message is the caller's to print, from the outcome.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "base/held.h"
#include "core/map_outcome.h"
#include "core/messages.h"
#include "map/conversion_pass.h"
#include "map/map_types.h"
#include "map/unit_record_editor.h"

namespace kovastep {

// The new map as the run writes it. Its writes and finish fail for a reason
// it knows: the system's, or a stop it was told of.
class NewMapSink : public ByteSink {
public:
    // How the run ends when a write or the finish has failed.
    virtual MapOutcome failure() const = 0;
};

// The destination, created new, or why it could not be.
struct CreatedDestination {
    Held<NewMapSink> sink;
    FileCause cause = FileCause::Unknown;  // when there is none
};
using DestinationFactory = std::function<CreatedDestination()>;

// The source is released as soon as the pass is over, before the destination
// is finished.
// The outcome carries what the run counted of the monsters.
MapOutcome runMapConversion(Held<ByteSource> source, LevelMode mode, const DestinationFactory& createDestination,
                            RunOutput& output);

// The two ends of that run, for a caller that feeds the pass itself (the web
// page, block by block as the browser reads the file).

// The header check on the source's first bytes and its messages, up to
// "Converting in progress... ".
struct MapStart {
    std::optional<MapHeader> header;       // set when the pass may begin
    MapEnd failure = MapEnd::SourceUnreadable;  // how the run ended when not
};
MapStart startMapConversion(ByteSource& source, RunOutput& output);

// How a pass that wrote into memory ended.
MapEnd passEnd(const PassResult& pass);

}  // namespace kovastep
