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
    const PathChar* sourcePath = argv[1];
    const PathChar* destinationPath = argv[2];
    if (sameNameIgnoringCase(sourcePath, destinationPath)) {
        return fail(console, Message::SameNames);
    }

    std::unique_ptr<FileSource> source = FileSource::open(sourcePath);
    if (!source) {
        return fail(console, Message::NoSource);
    }

    return runMapConversion(
        std::move(source), *mode,
        [destinationPath, &console]() -> std::unique_ptr<ByteSink> {
            std::unique_ptr<FileSink> file = FileSink::createNew(destinationPath);
            if (!file) return nullptr;
            return std::make_unique<EchoShownBeforeWrite>(std::move(file), console);
        },
        console);
}

int runDriver(int argc, const PathChar* const argv[]) {
    // Chosen once, before the banner, for the whole run.
    const ConsoleChoice choice = chooseConsole(platform::standardOutputKind());
    const std::unique_ptr<ConsoleOutput> output = platform::openStandardOutput(choice.encoding);
    Console console(*output, choice.frame);
    return runDriver(argc, argv, console);
}

}  // namespace kovastep
