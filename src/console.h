// Standard output of the tool: banner, messages and the level echo, all on
// one output chosen once at start.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "map/map_types.h"
#include "messages.h"

namespace kovastep {

enum class FrameStyle {
    CodePage437,  // the banner's own bytes
    Unicode,      // box-drawing characters in UTF-8
};

// The banner with its frame drawn in the given style; the text is unchanged.
std::string renderBanner(FrameStyle style);

// What standard output turned out to be at start.
enum class StandardOutputKind {
    FileOrPipe,
    Terminal,        // a terminal whose locale is not UTF-8
    Utf8Terminal,
    WindowsConsole,  // GetConsoleMode succeeds on it
};

// How text reaches standard output.
enum class ConsoleEncoding {
    Bytes,  // the text's bytes through the C stream, "\n" as its text mode writes it
    Utf16,  // UTF-8 text as UTF-16 through WriteConsoleW, "\n" as CR LF
};

struct ConsoleChoice {
    FrameStyle frame;
    ConsoleEncoding encoding;

    friend bool operator==(const ConsoleChoice&, const ConsoleChoice&) = default;
};

// A file or pipe gets exactly the tool's bytes; a console or terminal that can
// show Unicode gets the frame as box-drawing characters.
ConsoleChoice chooseConsole(StandardOutputKind kind);

// UTF-8 text as a Windows console takes it: UTF-16, every "\n" as CR LF.
std::u16string consoleText(std::string_view utf8);

// Where console text goes. Text that cannot be written is dropped: the map
// files, not the console, tell how a run ended.
class ConsoleOutput {
public:
    virtual ~ConsoleOutput() = default;
    virtual void write(std::string_view text) = 0;
};

// Writes the bytes as they are to a C stream.
class StreamOutput final : public ConsoleOutput {
public:
    explicit StreamOutput(std::FILE* stream) : stream_(stream) {}
    void write(std::string_view text) override;

private:
    std::FILE* stream_;
};

class Console final : public RunOutput {
public:
    Console(ConsoleOutput& output, FrameStyle style) : output_(output), style_(style) {}

    void banner();
    void message(Message message) override;
    void echo(std::string_view text) override;

private:
    ConsoleOutput& output_;
    FrameStyle style_;
};

}  // namespace kovastep
