#include "cli/run_driver.h"

#include <new>
#include <optional>
#include <string_view>

#include "base/ascii_case.h"
#include "cli/command_line.h"
#include "cli/file_streams.h"
#include "core/map_run.h"
#include "platform/file_io.h"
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
// A run told to stop fails its next write.
class EchoShownBeforeWrite final : public NewMapSink {
public:
    EchoShownBeforeWrite(Held<FileSink> sink, Console& console) : sink_(std::move(sink)), console_(console) {}

    FileSink& file() { return *sink_; }
    void stopWhen(const StopRequest* stop) { stop_ = stop; }

    WriteOutcome write(std::span<const Byte> bytes) override {
        console_.flush();
        if (stop_ && stop_->stopRequested()) {
            stopped_ = true;
            return WriteOutcome::Failed;
        }
        return sink_->write(bytes);
    }
    WriteOutcome finish() override { return sink_->finish(); }
    MapOutcome failure() const override {
        if (stopped_) return {MapEnd::Stopped};
        return {MapEnd::DestinationNotWritten, sink_->failureCause()};
    }

private:
    Held<FileSink> sink_;
    Console& console_;
    const StopRequest* stop_ = nullptr;
    bool stopped_ = false;
};

// Everything one map's run takes from memory, had before it opens or writes
// anything: short of memory, the run ends before it has begun, and no later
// allocation can leave a destination made and not written.
// Held without throwing: a throw needs memory of its own, and where there is
// none the runtime ends the program.
struct MapFiles {
    explicit MapFiles(Console& console) : source(holdNew<FileSource>()) {
        Held<FileSink> sink = holdNew<FileSink>();
        if (sink) destination = holdNew<EchoShownBeforeWrite>(std::move(sink), console);
    }
    bool ready() const { return source && destination; }

    const PathChar* destinationPath = nullptr;
    Held<FileSource> source;
    Held<EchoShownBeforeWrite> destination;
};

MapOutcome convertMap(MapFiles& files, const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode,
                      Console& console, const MapWatch& watch);

int fail(Console& console, Message message) {
    console.message(message);
    return kExitFailure;
}

}  // namespace

int runCommandLine(int argc, const PathChar* const argv[], Console& console, const StopRequest* stop) {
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
    const MapOutcome outcome = convertMap(files, argv[1], argv[2], *mode, console, {stop});
    // A stopped run's new map is not whole: it goes, and nothing more is said.
    if (outcome.end == MapEnd::Stopped && outcome.newMap == NewMapFile::Created) platform::removeFile(argv[2]);
    return exitStatusFor(outcome.end);
}

MapOutcome convertMap(const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode, Console& console,
                      const MapWatch& watch) {
    MapFiles files(console);
    if (!files.ready()) return {MapEnd::DestinationNotCreated};
    return convertMap(files, sourcePath, destinationPath, mode, console, watch);
}

namespace {

// The run up to its outcome, whose message the caller prints.
MapOutcome runMap(MapFiles& files, const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode,
                  Console& console, const MapWatch& watch) {
    if (sameNameIgnoringCase(sourcePath, destinationPath)) return {MapEnd::SameNames};

    if (const FileStatus opened = files.source->openFile(sourcePath); !opened.ok()) {
        return {MapEnd::SourceNotOpened, opened.cause()};
    }
    // A serial port or the console could keep the first read waiting for
    // ever; it is refused where a source that cannot go back is, unread.
    if (files.source->kind() == platform::SourceKind::Device) {
        console.message(Message::Converting);
        return {MapEnd::SourceUnreadable};
    }

    files.destinationPath = destinationPath;
    files.destination->stopWhen(watch.stop);
    // One pointer: the function keeps it in place, with no memory of its own.
    MapFiles* const run = &files;
    return runMapConversion(
        std::move(files.source), mode,
        [run]() -> CreatedDestination {
            if (const FileStatus created = run->destination->file().createNew(run->destinationPath); !created.ok()) {
                return {nullptr, created.cause()};
            }
            return {std::move(run->destination)};
        },
        console);
}

MapOutcome convertMap(MapFiles& files, const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode,
                      Console& console, const MapWatch& watch) {
    const MapOutcome outcome = runMap(files, sourcePath, destinationPath, mode, console, watch);
    // Told to stop, the run ends where it is, with nothing more shown.
    if (outcome.end != MapEnd::Stopped) console.message(messageFor(outcome.end));
    return outcome;
}

}  // namespace

StandardConsole::StandardConsole() : StandardConsole(chooseConsole(platform::standardOutputKind())) {}

StandardConsole::StandardConsole(ConsoleChoice choice)
    : output_(platform::openStandardOutput(choice.encoding)),
      console_(output_ ? *output_ : static_cast<ConsoleOutput&>(unwritten_), choice.frame) {}

// The console and its banner are held, not on the stack, which may be as
// small as 16 KiB.
int runCommandLine(int argc, const PathChar* const argv[], const StopRequest* stop) {
    const Held<StandardConsole> standard = holdNew<StandardConsole>();
    if (!standard || !standard->ready()) return kExitFailure;
    return runCommandLine(argc, argv, standard->console(), stop);
}

}  // namespace kovastep
