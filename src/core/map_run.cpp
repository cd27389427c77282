#include "core/map_run.h"

#include "map/header_check.h"

namespace kovastep {

Message printMessage(RunOutput& output, Message message) {
    output.message(message);
    return message;
}

MapStart startMapConversion(ByteSource& source, RunOutput& output) {
    const HeaderCheckResult header = checkMapHeader(source);
    switch (header.outcome) {
        case HeaderOutcome::NotAMap: return {std::nullopt, printMessage(output, Message::NotAMap)};
        case HeaderOutcome::NotSupported: return {std::nullopt, printMessage(output, Message::NotSupported)};
        case HeaderOutcome::Unreadable: return {std::nullopt, printMessage(output, Message::CanNotRead)};
        case HeaderOutcome::StampMissing:
        case HeaderOutcome::Map: break;
    }
    // Announced once the stamp has been tried, before its outcome is acted on.
    output.message(Message::Converting);
    if (header.outcome == HeaderOutcome::StampMissing) {
        return {std::nullopt, printMessage(output, Message::CanNotRead)};
    }
    return {header.header};
}

Message endMapConversion(const PassResult& pass, WriteOutcome destinationFinished, RunOutput& output) {
    switch (pass.outcome) {
        case PassOutcome::ReadFailed: return printMessage(output, Message::CanNotRead);
        case PassOutcome::WriteFailed: return printMessage(output, Message::CanNotWrite);
        case PassOutcome::Completed: break;
    }
    // The last buffered bytes reach the destination only as it is finished;
    // a failure there is a failed copy, never a success.
    if (destinationFinished == WriteOutcome::Failed) {
        return printMessage(output, Message::CanNotWrite);
    }
    return printMessage(output, pass.unitsSectionFound ? Message::Done : Message::NoChanges);
}

Message runMapConversion(Held<ByteSource> source, LevelMode mode, const DestinationFactory& createDestination,
                         RunOutput& output, LevelObserver* observer) {
    const MapStart start = startMapConversion(*source, output);
    if (!start.header) return start.failure;
    const MapHeader& header = *start.header;

    // A source that cannot go back (a pipe) would lose its first 40 bytes.
    if (source->rewind() == RewindOutcome::Failed) {
        return printMessage(output, Message::CanNotRead);
    }

    // The blocks are got first: a run short of memory has made nothing yet
    // when it finds out, and goes on in smaller blocks.
    ConversionPass pass(header, mode, output, observer);
    pass.getBlocks();

    Held<ByteSink> destination = createDestination();
    if (!destination) {
        return printMessage(output, Message::DestExists);
    }

    const PassResult result = pass.run(*source, *destination);
    source.reset();
    const WriteOutcome finished = destination->finish();
    return endMapConversion(result, finished, output);
}

}  // namespace kovastep
