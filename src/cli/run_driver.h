// One run of the tool: banner, argument checks, header check, the conversion
// pass, and the verdict or failure message with the exit status.
#pragma once

#include <memory>

#include "base/held.h"
#include "cli/console.h"
#include "base/exit_status.h"
#include "map/unit_record_editor.h"
#include "core/map_outcome.h"
#include "platform/path_char.h"

namespace kovastep {

// Asked before each block of the new map is written: a run told to stop
// ends there, its new map not whole.
class StopRequest {
public:
    virtual ~StopRequest() = default;
    virtual bool stopRequested() const = 0;
};

// The arguments as the platform passes them: argument 0 is the program. A run
// told to stop removes the new map it made, says nothing more and fails.
int runCommandLine(int argc, const PathChar* const argv[], Console& console, const StopRequest* stop = nullptr);

// The run on standard output.
int runCommandLine(int argc, const PathChar* const argv[], const StopRequest* stop = nullptr);

// What a caller of one map's run may follow besides the console.
struct MapWatch {
    const StopRequest* stop = nullptr;
};

// One map, from the comparison of the two names on, as the command line
// "kovastep SOURCE DESTINATION MODE" converts it, without the banner.
MapOutcome convertMap(const PathChar* sourcePath, const PathChar* destinationPath, LevelMode mode, Console& console,
                      const MapWatch& watch = {});

// Standard output as the run finds it, chosen once, before the banner.
class StandardConsole {
public:
    StandardConsole();
    Console& console() { return console_; }
    // False where memory was too short for it: nothing can be shown.
    bool ready() const { return output_ != nullptr; }

private:
    // Where standard output could not be had.
    class Unwritten final : public ConsoleOutput {
    public:
        void write(std::string_view) override {}
        void flush() override {}
    };

    explicit StandardConsole(ConsoleChoice choice);
    Held<ConsoleOutput> output_;
    Unwritten unwritten_;
    Console console_;
};

}  // namespace kovastep
