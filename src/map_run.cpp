#include "map_run.h"

#include "exit_status.h"
#include "map/header_check.h"

namespace kovastep {

namespace {

int fail(RunOutput& output, Message message) {
    output.message(message);
    return kExitFailure;
}

}  // namespace

std::optional<MapHeader> startMapConversion(ByteSource& source, RunOutput& output) {
    const HeaderCheckResult header = checkMapHeader(source);
    switch (header.outcome) {
        case HeaderOutcome::NotAMap: output.message(Message::NotAMap); return std::nullopt;
        case HeaderOutcome::NotSupported: output.message(Message::NotSupported); return std::nullopt;
        case HeaderOutcome::Unreadable: output.message(Message::CanNotRead); return std::nullopt;
        case HeaderOutcome::StampMissing:
        case HeaderOutcome::Map: break;
    }
    // Announced once the stamp has been tried, before its outcome is acted on.
    output.message(Message::Converting);
    if (header.outcome == HeaderOutcome::StampMissing) {
        output.message(Message::CanNotRead);
        return std::nullopt;
    }
    return header.header;
}

int endMapConversion(const PassResult& pass, WriteOutcome destinationFinished, RunOutput& output) {
    switch (pass.outcome) {
        case PassOutcome::ReadFailed: return fail(output, Message::CanNotRead);
        case PassOutcome::WriteFailed: return fail(output, Message::CanNotWrite);
        case PassOutcome::Completed: break;
    }
    // The last buffered bytes reach the destination only as it is finished;
    // a failure there is a failed copy, never a success.
    if (destinationFinished == WriteOutcome::Failed) {
        return fail(output, Message::CanNotWrite);
    }
    output.message(pass.unitsSectionFound ? Message::Done : Message::NoChanges);
    return kExitSuccess;
}

int runMapConversion(std::unique_ptr<ByteSource> source, LevelMode mode, const DestinationFactory& createDestination,
                     RunOutput& output, LevelObserver* observer) {
    const std::optional<MapHeader> header = startMapConversion(*source, output);
    if (!header) return kExitFailure;

    // A source that cannot go back (a pipe) would lose its first 40 bytes.
    if (source->rewind() == RewindOutcome::Failed) {
        return fail(output, Message::CanNotRead);
    }

    std::unique_ptr<ByteSink> destination = createDestination();
    if (!destination) {
        return fail(output, Message::DestExists);
    }

    ConversionPass pass(*header, mode, output, observer);
    const PassResult result = pass.run(*source, *destination);
    source.reset();
    const WriteOutcome finished = destination->finish();
    return endMapConversion(result, finished, output);
}

}  // namespace kovastep
