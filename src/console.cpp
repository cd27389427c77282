#include "console.h"

#include <initializer_list>


namespace kovastep {

namespace {

// Each code page 437 frame byte of the banner as the other styles draw it.
struct FrameGlyph {
    char cp437;
    std::string_view utf8;
    char koi8;
    char ascii;
};

constexpr FrameGlyph kFrameGlyphs[] = {
    {'\xDA', "\u250C", '\x82', '+'}, {'\xBF', "\u2510", '\x83', '+'},  // top corners
    {'\xC0', "\u2514", '\x84', '+'}, {'\xD9', "\u2518", '\x85', '+'},  // bottom corners
    {'\xC3', "\u251C", '\x86', '+'}, {'\xB4', "\u2524", '\x87', '+'},  // the rule's ends
    {'\xC4', "\u2500", '\x80', '-'}, {'\xB3', "\u2502", '\x81', '|'},
};

const FrameGlyph* frameGlyph(char c) {
    for (const FrameGlyph& glyph : kFrameGlyphs) {
        if (glyph.cp437 == c) return &glyph;
    }
    return nullptr;
}

}  // namespace

std::string renderBanner(FrameStyle style) {
    const std::string_view banner = bannerText();
    if (style == FrameStyle::CodePage437) {
        return std::string(banner);
    }
    std::string rendered;
    rendered.reserve(banner.size() * 3);
    for (char c : banner) {
        const FrameGlyph* glyph = frameGlyph(c);
        if (!glyph) {
            rendered += c;
            continue;
        }
        switch (style) {
            case FrameStyle::Unicode: rendered += glyph->utf8; break;
            case FrameStyle::Koi8: rendered += glyph->koi8; break;
            case FrameStyle::Ascii: rendered += glyph->ascii; break;
            case FrameStyle::CodePage437: rendered += c; break;
        }
    }
    return rendered;
}

ConsoleChoice chooseConsole(StandardOutputKind kind) {
    switch (kind) {
        case StandardOutputKind::FileOrPipe: return {FrameStyle::CodePage437, ConsoleEncoding::Bytes};
        case StandardOutputKind::Utf8Terminal: return {FrameStyle::Unicode, ConsoleEncoding::Bytes};
        case StandardOutputKind::Koi8Terminal: return {FrameStyle::Koi8, ConsoleEncoding::Bytes};
        case StandardOutputKind::AsciiTerminal: return {FrameStyle::Ascii, ConsoleEncoding::Bytes};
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
