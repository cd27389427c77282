#include "run_driver.h"

#include <cerrno>
#include <optional>
#include <string_view>

#include "base/ascii_case.h"
#include "file_streams.h"
#include "map_run.h"
#include "platform/standard_output.h"
#include "run_start.h"

namespace kovastep {

namespace {

// Only the first character counts, as isModeArgument reads it; an empty
// argument is no mode.
std::optional<LevelMode> levelModeFromArgument(const PathChar* argument) {
    if (!isModeArgument(argument)) return std::nullopt;
    return argument[0] == '+' ? LevelMode::Raise : LevelMode::Lower;
}

// Only the letters A to Z are folded; paths are compared as typed, on Windows
// as the wide names the program was given.
bool sameNameIgnoringCase(const PathChar* a, const PathChar* b) {
    return equalIgnoringAsciiCase(std::basic_string_view<PathChar>(a), b);
}

// The echo of a block is made as the block is converted, just before it is
// written: shown then, it is on the console while the file takes the block,
// however long that takes, at the cost of one console write a block at most.
// A failed write notes what the system said, for the drop mode's reason; a
// run told to stop fails its next write.
class EchoShownBeforeWrite final : public ByteSink {
public:
    EchoShownBeforeWrite(std::unique_ptr<ByteSink> sink, Console& console, const StopRequest* stop,
                         DestinationProblem& problem)
        : sink_(std::move(sink)), console_(console), stop_(stop), problem_(problem) {}

    WriteOutcome write(std::span<const Byte> bytes) override {
        console_.flush();
        if (stop_ && stop_->stopRequested()) {
            problem_ = DestinationProblem::Interrupted;
            return WriteOutcome::Failed;
        }
        return noted(sink_->write(bytes));
    }
    WriteOutcome finish() override { return noted(sink_->finish()); }

private:
    WriteOutcome noted(WriteOutcome outcome) {
        if (outcome == WriteOutcome::Failed && problem_ == DestinationProblem::None) {
            problem_ = destinationProblemFor(errno);
        }
        return outcome;
    }

    std::unique_ptr<ByteSink> sink_;
    Console& console_;
    const StopRequest* stop_;
    DestinationProblem& problem_;
};

int fail(Console& console, Message message) { return exitStatusFor(printMessage(console, message)); }

MapVerdict failMap(Console& console, Message message) { return {printMessage(console, message)}; }

}  // namespace

int runDriver(int argc, const PathChar* const argv[], Console& console) {
    console.banner();

    if (argc < 4) {
        console.message(Message::MissingArguments);
        return fail(console, Message::SampleShallow);
    }
    const std::optional<LevelMode> mode = levelModeFromArgument(argv[3]);
    if (!mode) {
        console.message(Message::IncorrectMode);
        return fail(console, Message::SampleCross);
    }
    return exitStatusFor(convertMap(argv[1], argv[2], *mode, console).message);
}

MapVerdict convertMap(const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode, Console& console,
                      const MapWatch& watch) {
    if (sameNameIgnoringCase(sourcePath, destinationPath)) {
        return failMap(console, Message::SameNames);
    }

    std::unique_ptr<FileSource> source = FileSource::open(sourcePath);
    if (!source) {
        const SourceProblem why = sourceProblemFor(errno);
        return {printMessage(console, Message::NoSource), DestinationProblem::None, why};
    }
    // A serial port or the console could keep the first read waiting for
    // ever; it is refused where a source that cannot go back is, unread.
    if (source->kind() == platform::SourceKind::Device) {
        console.message(Message::Converting);
        return failMap(console, Message::CanNotRead);
    }

    DestinationProblem problem = DestinationProblem::None;
    NewMapFile made = NewMapFile::NotCreated;
    const Message message = runMapConversion(
        std::move(source), mode,
        [destinationPath, &console, &watch, &problem, &made]() -> std::unique_ptr<ByteSink> {
            std::unique_ptr<FileSink> file = FileSink::createNew(destinationPath);
            if (!file) {
                problem = destinationProblemFor(errno);
                return nullptr;
            }
            made = NewMapFile::Created;
            return std::make_unique<EchoShownBeforeWrite>(std::move(file), console, watch.stop, problem);
        },
        console, watch.levels);
    // Only a failed destination has a problem to tell.
    if (message != Message::DestExists && message != Message::CanNotWrite) problem = DestinationProblem::None;
    return {message, problem, SourceProblem::None, made};
}

StandardConsole::StandardConsole() : StandardConsole(chooseConsole(platform::standardOutputKind())) {}

StandardConsole::StandardConsole(ConsoleChoice choice)
    : output_(platform::openStandardOutput(choice.encoding)), console_(*output_, choice.frame) {}

int runDriver(int argc, const PathChar* const argv[]) {
    StandardConsole standard;
    return runDriver(argc, argv, standard.console());
}

}  // namespace kovastep
