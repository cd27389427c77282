// Standard output of the tool: banner, messages and the level echo, all on
// one output chosen once at start.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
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

// The character set a locale's name gives after its dot: "ru_RU.UTF-8" and
// "en_US.utf8" name UTF-8 whether or not that locale is installed.
enum class NamedCharset {
    Utf8,
    Other,
};

// The character set named by the locale the variables choose for characters:
// the first of LC_ALL, LC_CTYPE and LANG that is set and not empty, as POSIX
// orders them. A null pointer is a variable that is not set.
NamedCharset charsetNamedBy(const char* lcAll, const char* lcCtype, const char* lang);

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

// The banner and each message show as soon as they are printed, before the
// run goes on to a file that may keep it waiting. The echo, two bytes a
// monster, is held back until flush(), which the driver calls before each
// block of the map is written.
class Console final : public RunOutput {
public:
    Console(ConsoleOutput& output, FrameStyle style) : output_(output), style_(style) {}

    void banner();
    void message(Message message) override;
    void echo(std::string_view text) override;
    // Text of the drop mode's own, in UTF-8, shown at once.
    void text(std::string_view utf8);
    void flush();

private:
    ConsoleOutput& output_;
    FrameStyle style_;
};

}  // namespace kovastep
