#include "map_run.h"

#include "exit_status.h"
#include "map/conversion_pass.h"
#include "map/header_check.h"

namespace kovastep {

namespace {

int fail(RunOutput& output, Message message) {
    output.message(message);
    return kExitFailure;
}

}  // namespace

int runMapConversion(std::unique_ptr<ByteSource> source, LevelMode mode, const DestinationFactory& createDestination,
                     RunOutput& output, LevelObserver* observer) {
    const HeaderCheckResult header = checkMapHeader(*source);
    switch (header.outcome) {
        case HeaderOutcome::NotAMap: return fail(output, Message::NotAMap);
        case HeaderOutcome::NotSupported: return fail(output, Message::NotSupported);
        case HeaderOutcome::Unreadable: return fail(output, Message::CanNotRead);
        case HeaderOutcome::StampMissing:
        case HeaderOutcome::Map: break;
    }

    // Announced once the stamp has been tried, before its outcome is acted on.
    output.message(Message::Converting);
    if (header.outcome == HeaderOutcome::StampMissing) {
        return fail(output, Message::CanNotRead);
    }

    // A source that cannot go back (a pipe) would lose its first 40 bytes.
    if (source->rewind() == RewindOutcome::Failed) {
        return fail(output, Message::CanNotRead);
    }

    std::unique_ptr<ByteSink> destination = createDestination();
    if (!destination) {
        return fail(output, Message::DestExists);
    }

    ConversionPass pass(*header.header, mode, output, observer);
    const PassResult result = pass.run(*source, *destination);
    source.reset();
    switch (result.outcome) {
        case PassOutcome::ReadFailed:
            destination->finish();
            return fail(output, Message::CanNotRead);
        case PassOutcome::WriteFailed:
            destination->finish();
            return fail(output, Message::CanNotWrite);
        case PassOutcome::Completed: break;
    }

    // The last buffered bytes reach the destination only now; a failure here
    // is a failed copy, never a success.
    if (destination->finish() == WriteOutcome::Failed) {
        return fail(output, Message::CanNotWrite);
    }
    output.message(result.unitsSectionFound ? Message::Done : Message::NoChanges);
    return kExitSuccess;
}

}  // namespace kovastep
