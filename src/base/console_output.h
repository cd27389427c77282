// Where the console text of a run goes, and what standard output was at
// start: the ground floor that the console, the platform's standard output
// and the tests all stand on.
#pragma once

#include <cstdio>
#include <string_view>

namespace kovastep {

// What standard output turned out to be at start.
enum class StandardOutputKind {
    FileOrPipe,
    Utf8Terminal,
    Koi8Terminal,    // KOI8-R or KOI8-U, which have box-drawing characters
    AsciiTerminal,   // any other charset, or none named: ASCII is all it surely shows
    WindowsConsole,  // GetConsoleMode succeeds on it
};

// How text reaches standard output.
enum class ConsoleEncoding {
    Bytes,  // the text's bytes through the C stream, "\n" as its text mode writes it
    Utf16,  // UTF-8 text as UTF-16 through WriteConsoleW, "\n" as CR LF
};

// Where console text goes. Text that cannot be written is dropped: the map
// files, not the console, tell how a run ended.
class ConsoleOutput {
public:
    virtual ~ConsoleOutput() = default;
    // May keep the text back until the next flush.
    virtual void write(std::string_view text) = 0;
    // Hands everything written so far on to the console or file.
    virtual void flush() = 0;
};

// Writes the bytes as they are to a C stream, through its buffer.
class StreamOutput final : public ConsoleOutput {
public:
    explicit StreamOutput(std::FILE* stream) : stream_(stream) {}
    void write(std::string_view text) override;
    void flush() override;

private:
    std::FILE* stream_;
};

}  // namespace kovastep
