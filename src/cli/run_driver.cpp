#include "cli/run_driver.h"

#include <cerrno>
#include <new>
#include <optional>
#include <string_view>

#include "base/ascii_case.h"
#include "cli/command_line.h"
#include "cli/file_streams.h"
#include "core/map_run.h"
#include "platform/standard_output.h"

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
    EchoShownBeforeWrite(Held<FileSink> sink, Console& console, DestinationProblem& problem)
        : sink_(std::move(sink)), console_(console), problem_(problem) {}

    FileSink& file() { return *sink_; }
    void stopWhen(const StopRequest* stop) { stop_ = stop; }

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

    Held<FileSink> sink_;
    Console& console_;
    const StopRequest* stop_ = nullptr;
    DestinationProblem& problem_;
};

// Everything one map's run takes from memory, had before it opens or writes
// anything: short of memory, the run ends before it has begun, and no later
// allocation can leave a destination made and not written.
// Held without throwing: a throw needs memory of its own, and where there is
// none the runtime ends the program.
struct MapFiles {
    explicit MapFiles(Console& console) : source(holdNew<FileSource>()) {
        Held<FileSink> sink = holdNew<FileSink>();
        if (sink) destination = holdNew<EchoShownBeforeWrite>(std::move(sink), console, problem);
    }
    bool ready() const { return source && destination; }

    DestinationProblem problem = DestinationProblem::None;
    NewMapFile made = NewMapFile::NotCreated;
    const PathChar* destinationPath = nullptr;
    Held<FileSource> source;
    Held<EchoShownBeforeWrite> destination;
};

MapVerdict convertMap(MapFiles& files, const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode,
                      Console& console, const MapWatch& watch);

int fail(Console& console, Message message) { return exitStatusFor(printMessage(console, message)); }

MapVerdict failMap(Console& console, Message message) { return {printMessage(console, message)}; }

}  // namespace

int runDriver(int argc, const PathChar* const argv[], Console& console) {
    MapFiles files(console);
    if (!files.ready()) return kExitFailure;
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
    return exitStatusFor(convertMap(files, argv[1], argv[2], *mode, console, {}).message);
}

MapVerdict convertMap(const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode, Console& console,
                      const MapWatch& watch) {
    MapFiles files(console);
    if (!files.ready()) return {Message::DestExists, DestinationProblem::Other};
    return convertMap(files, sourcePath, destinationPath, mode, console, watch);
}

namespace {

MapVerdict convertMap(MapFiles& files, const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode,
                      Console& console, const MapWatch& watch) {
    if (sameNameIgnoringCase(sourcePath, destinationPath)) {
        return failMap(console, Message::SameNames);
    }

    if (!files.source->openFile(sourcePath)) {
        const SourceProblem why = sourceProblemFor(errno);
        return {printMessage(console, Message::NoSource), DestinationProblem::None, why};
    }
    // A serial port or the console could keep the first read waiting for
    // ever; it is refused where a source that cannot go back is, unread.
    if (files.source->kind() == platform::SourceKind::Device) {
        console.message(Message::Converting);
        return failMap(console, Message::CanNotRead);
    }

    files.destinationPath = destinationPath;
    files.destination->stopWhen(watch.stop);
    // One pointer: the function keeps it in place, with no memory of its own.
    MapFiles* const run = &files;
    const Message message = runMapConversion(
        std::move(files.source), mode,
        [run]() -> Held<ByteSink> {
            if (!run->destination->file().createNew(run->destinationPath)) {
                run->problem = destinationProblemFor(errno);
                return nullptr;
            }
            run->made = NewMapFile::Created;
            return std::move(run->destination);
        },
        console, watch.levels);
    // Only a failed destination has a problem to tell.
    const DestinationProblem problem =
        message == Message::DestExists || message == Message::CanNotWrite ? files.problem : DestinationProblem::None;
    return {message, problem, SourceProblem::None, files.made};
}

}  // namespace

StandardConsole::StandardConsole() : StandardConsole(chooseConsole(platform::standardOutputKind())) {}

StandardConsole::StandardConsole(ConsoleChoice choice)
    : output_(platform::openStandardOutput(choice.encoding)),
      console_(output_ ? *output_ : static_cast<ConsoleOutput&>(unwritten_), choice.frame) {}

int runDriver(int argc, const PathChar* const argv[]) {
    StandardConsole standard;
    if (!standard.ready()) return kExitFailure;
    return runDriver(argc, argv, standard.console());
}

}  // namespace kovastep
