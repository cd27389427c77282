#include "run_driver.h"

#include <optional>
#include <string_view>

#include "ascii_case.h"
#include "file_streams.h"
#include "map_run.h"
#include "platform/standard_output.h"

namespace kovastep {

namespace {

std::optional<LevelMode> levelModeFromArgument(const PathChar* argument) {
    switch (argument[0]) {
        case '+': return LevelMode::Raise;
        case '-': return LevelMode::Lower;
        default: return std::nullopt;  // an empty argument too
    }
}

// Only the letters A to Z are folded; paths are compared as typed, on Windows
// as the wide names the program was given.
bool sameNameIgnoringCase(const PathChar* a, const PathChar* b) {
    return equalIgnoringAsciiCase(std::basic_string_view<PathChar>(a), b);
}

// The echo of a block is made as the block is converted, just before it is
// written: shown then, it is on the console while the file takes the block,
// however long that takes, at the cost of one console write a block at most.
class EchoShownBeforeWrite final : public ByteSink {
public:
    EchoShownBeforeWrite(std::unique_ptr<ByteSink> sink, Console& console) : sink_(std::move(sink)), console_(console) {}

    WriteOutcome write(std::span<const Byte> bytes) override {
        console_.flush();
        return sink_->write(bytes);
    }
    WriteOutcome finish() override { return sink_->finish(); }

private:
    std::unique_ptr<ByteSink> sink_;
    Console& console_;
};

int fail(Console& console, Message message) {
    console.message(message);
    return kExitFailure;
}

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
    return convertMap(argv[1], argv[2], *mode, console);
}

int convertMap(const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode, Console& console) {
    if (sameNameIgnoringCase(sourcePath, destinationPath)) {
        return fail(console, Message::SameNames);
    }

    std::unique_ptr<FileSource> source = FileSource::open(sourcePath);
    if (!source) {
        return fail(console, Message::NoSource);
    }
    // A serial port or the console could keep the first read waiting for
    // ever; it is refused where a source that cannot go back is, unread.
    if (source->kind() == platform::SourceKind::Device) {
        console.message(Message::Converting);
        return fail(console, Message::CanNotRead);
    }

    return runMapConversion(
        std::move(source), mode,
        [destinationPath, &console]() -> std::unique_ptr<ByteSink> {
            std::unique_ptr<FileSink> file = FileSink::createNew(destinationPath);
            if (!file) return nullptr;
            return std::make_unique<EchoShownBeforeWrite>(std::move(file), console);
        },
        console);
}

StandardConsole::StandardConsole() : StandardConsole(chooseConsole(platform::standardOutputKind())) {}

StandardConsole::StandardConsole(ConsoleChoice choice)
    : output_(platform::openStandardOutput(choice.encoding)), console_(*output_, choice.frame) {}

int runDriver(int argc, const PathChar* const argv[]) {
    StandardConsole standard;
    return runDriver(argc, argv, standard.console());
}

}  // namespace kovastep
