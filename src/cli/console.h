// Standard output of the tool: banner, messages and the level echo, all on
// one output chosen once at start.
#pragma once

#include <array>
#include <span>
#include <string>

#include "base/console_output.h"
#include "map/map_types.h"
#include "core/messages.h"

namespace kovastep {

enum class FrameStyle {
    CodePage437,  // the banner's own bytes
    Unicode,      // box-drawing characters in UTF-8
    Koi8,         // box-drawing characters of KOI8-R and KOI8-U
    Ascii,        // "+", "-" and "|": every terminal shows them
};

// The banner with its frame drawn in the given style, into `out`, as much as
// fits; returns the banner's whole size. The text is unchanged, and in every
// style but Unicode each frame character is one byte, so each row keeps its
// width in bytes.
std::size_t renderBannerInto(FrameStyle style, std::span<char> out);

// Room for the banner in any style: a frame character takes at most three
// bytes of UTF-8.
inline constexpr std::size_t kLongestBanner = 3 * 12 * 43 + 2;

struct ConsoleChoice {
    FrameStyle frame;
    ConsoleEncoding encoding;

    friend bool operator==(const ConsoleChoice&, const ConsoleChoice&) = default;
};

// A file or pipe gets exactly the tool's bytes. A terminal gets a frame it
// can show: box-drawing characters in its own charset where it has them,
// ASCII where it has not; a Windows console gets them in UTF-16.
ConsoleChoice chooseConsole(StandardOutputKind kind);

// The banner and each message show as soon as they are printed, before the
// run goes on to a file that may keep it waiting. The echo, two bytes a
// monster, is held back until flush(), which the driver calls before each
// block of the map is written.
class Console final : public RunOutput {
public:
    // The banner is drawn here, in room of the console's own, so that
    // printing it takes no memory.
    Console(ConsoleOutput& output, FrameStyle style);

    void banner();
    void message(Message message) override;
    void echo(std::string_view text) override;
    // Text of the drop mode's own, in UTF-8, shown at once.
    void text(std::string_view utf8);
    void flush();

private:
    ConsoleOutput& output_;
    std::array<char, kLongestBanner> banner_;
    std::size_t bannerSize_;
};

}  // namespace kovastep
