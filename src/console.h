// Standard output of the tool: banner, messages and the level echo, all on
// one text-mode stream.
#pragma once

#include <cstdio>
#include <string>

#include "map/map_types.h"
#include "messages.h"

namespace kovastep {

enum class FrameStyle {
    CodePage437,  // the banner's own bytes
    Unicode,      // box-drawing characters in UTF-8, for UTF-8 terminals
};

// The banner with its frame drawn in the given style; the text is unchanged.
std::string renderBanner(FrameStyle style);

// Unicode only when standard output is a terminal whose locale uses UTF-8.
FrameStyle frameStyleForStandardOutput();

class Console final : public EchoSink {
public:
    Console(std::FILE* stream, FrameStyle style) : stream_(stream), style_(style) {}

    void banner();
    void message(Message message);
    void echo(std::string_view text) override;

private:
    std::FILE* stream_;
    FrameStyle style_;
};

}  // namespace kovastep
