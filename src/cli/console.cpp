#include "cli/console.h"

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

std::size_t renderBannerInto(FrameStyle style, std::span<char> out) {
    std::size_t size = 0;
    const auto put = [&](std::string_view text) {
        for (char c : text) {
            if (size < out.size()) out[size] = c;
            ++size;
        }
    };
    for (char c : bannerText()) {
        const FrameGlyph* glyph = style == FrameStyle::CodePage437 ? nullptr : frameGlyph(c);
        if (!glyph) {
            put(std::string_view(&c, 1));
            continue;
        }
        switch (style) {
            case FrameStyle::Unicode: put(glyph->utf8); break;
            case FrameStyle::Koi8: put(std::string_view(&glyph->koi8, 1)); break;
            case FrameStyle::Ascii: put(std::string_view(&glyph->ascii, 1)); break;
            case FrameStyle::CodePage437: put(std::string_view(&c, 1)); break;
        }
    }
    return size;
}


Console::Console(ConsoleOutput& output, FrameStyle style)
    : output_(output), bannerSize_(renderBannerInto(style, banner_)) {}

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
    output_.write(std::string_view(banner_.data(), bannerSize_));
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
