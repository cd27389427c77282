#include "run_driver.h"

#include <cstring>
#include <optional>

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

PathChar foldAsciiLetter(PathChar c) { return c >= 'A' && c <= 'Z' ? static_cast<PathChar>(c - 'A' + 'a') : c; }

// Only the letters A to Z are folded; paths are compared as typed, on Windows
// as the wide names the program was given.
bool sameNameIgnoringCase(const PathChar* a, const PathChar* b) {
    for (; *a && *b; ++a, ++b) {
        if (foldAsciiLetter(*a) != foldAsciiLetter(*b)) return false;
    }
    return *a == *b;
}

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

    return runMapConversion(std::move(source), *mode,
                            [destinationPath] { return FileSink::createNew(destinationPath); }, console);
}

int runDriver(int argc, const PathChar* const argv[]) {
    // Chosen once, before the banner, for the whole run.
    const ConsoleChoice choice = chooseConsole(platform::standardOutputKind());
    const std::unique_ptr<ConsoleOutput> output = platform::openStandardOutput(choice.encoding);
    Console console(*output, choice.frame);
    return runDriver(argc, argv, console);
}

}  // namespace kovastep
