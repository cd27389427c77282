#include "core/map_run.h"

#include "map/header_check.h"

namespace kovastep {

MapStart startMapConversion(ByteSource& source, RunOutput& output) {
    const HeaderCheckResult header = checkMapHeader(source);
    switch (header.outcome) {
        case HeaderOutcome::NotAMap: return {std::nullopt, MapEnd::NotAMap};
        case HeaderOutcome::NotSupported: return {std::nullopt, MapEnd::NotSupported};
        case HeaderOutcome::Unreadable: return {std::nullopt, MapEnd::SourceUnreadable};
        case HeaderOutcome::StampMissing:
        case HeaderOutcome::Map: break;
    }
    // Announced once the stamp has been tried, before its outcome is acted on.
    output.message(Message::Converting);
    if (header.outcome == HeaderOutcome::StampMissing) return {std::nullopt, MapEnd::SourceUnreadable};
    return {header.header};
}

MapEnd passEnd(const PassResult& pass) {
    switch (pass.outcome) {
        case PassOutcome::ReadFailed: return MapEnd::SourceUnreadable;
        case PassOutcome::WriteFailed: return MapEnd::DestinationNotWritten;
        case PassOutcome::Completed: break;
    }
    return pass.unitsSectionFound ? MapEnd::Converted : MapEnd::CopiedUnchanged;
}

MapOutcome runMapConversion(Held<ByteSource> source, LevelMode mode, const DestinationFactory& createDestination,
                            RunOutput& output) {
    const MapStart start = startMapConversion(*source, output);
    if (!start.header) return {start.failure};

    // A source that cannot go back (a pipe) would lose its first 40 bytes.
    if (source->rewind() == RewindOutcome::Failed) return {MapEnd::SourceUnreadable};

    // The blocks are got first: a run short of memory has made nothing yet
    // when it finds out, and goes on in smaller blocks.
    MonsterCounter counter;
    ConversionPass pass(*start.header, mode, output, &counter);
    pass.getBlocks();

    CreatedDestination created = createDestination();
    if (!created.sink) return {MapEnd::DestinationNotCreated, created.cause};
    NewMapSink& destination = *created.sink;

    const PassResult result = pass.run(*source, destination);
    source.reset();
    // The last bytes reach the disk only as the destination is finished; a
    // failure there is a failed copy, never a success. A read that failed
    // is told first, whatever the finish did.
    const WriteOutcome finished = destination.finish();
    const bool destinationFailed = result.outcome == PassOutcome::WriteFailed ||
                                   (result.outcome == PassOutcome::Completed && finished == WriteOutcome::Failed);
    MapOutcome outcome = destinationFailed ? destination.failure() : MapOutcome{passEnd(result)};
    outcome.newMap = NewMapFile::Created;
    outcome.monsters = counter.counts;
    return outcome;
}

}  // namespace kovastep
