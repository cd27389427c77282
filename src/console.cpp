#include "console.h"

#include <initializer_list>


namespace kovastep {

namespace {

// Code page 437 frame bytes and the Unicode characters that look the same.
struct FrameGlyph {
    char cp437;
    std::string_view utf8;
};

constexpr FrameGlyph kFrameGlyphs[] = {
    {'\xDA', "\u250C"}, {'\xBF', "\u2510"}, {'\xC0', "\u2514"}, {'\xD9', "\u2518"},
    {'\xC4', "\u2500"}, {'\xB3', "\u2502"}, {'\xC3', "\u251C"}, {'\xB4', "\u2524"},
};

}  // namespace

std::string renderBanner(FrameStyle style) {
    const std::string_view banner = bannerText();
    if (style == FrameStyle::CodePage437) {
        return std::string(banner);
    }
    std::string rendered;
    rendered.reserve(banner.size() * 3);
    for (char c : banner) {
        const FrameGlyph* glyph = nullptr;
        for (const FrameGlyph& candidate : kFrameGlyphs) {
            if (candidate.cp437 == c) glyph = &candidate;
        }
        if (glyph) {
            rendered += glyph->utf8;
        } else {
            rendered += c;
        }
    }
    return rendered;
}

ConsoleChoice chooseConsole(StandardOutputKind kind) {
    switch (kind) {
        case StandardOutputKind::FileOrPipe:
        case StandardOutputKind::Terminal: return {FrameStyle::CodePage437, ConsoleEncoding::Bytes};
        case StandardOutputKind::Utf8Terminal: return {FrameStyle::Unicode, ConsoleEncoding::Bytes};
        // Whatever its code page, a Windows console shows UTF-16 as it is.
        case StandardOutputKind::WindowsConsole: return {FrameStyle::Unicode, ConsoleEncoding::Utf16};
    }
    return {FrameStyle::CodePage437, ConsoleEncoding::Bytes};
}

void Console::banner() {
    output_.write(renderBanner(style_));
    output_.flush();
}

void Console::message(Message message) {
    output_.write(messageText(message));
    output_.flush();
}

void Console::text(std::string_view utf8) {
    output_.write(utf8);
    output_.flush();
}

void Console::echo(std::string_view text) { output_.write(text); }

void Console::flush() { output_.flush(); }

}  // namespace kovastep
