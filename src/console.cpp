#include "console.h"

#include <clocale>
#include <cstring>

#ifndef _WIN32
#include <langinfo.h>
#include <unistd.h>
#endif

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

FrameStyle frameStyleForStandardOutput() {
#ifdef _WIN32
    // The Windows console shows code page 437 as it is.
    return FrameStyle::CodePage437;
#else
    if (!isatty(STDOUT_FILENO)) {
        return FrameStyle::CodePage437;
    }
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    return utf8 ? FrameStyle::Unicode : FrameStyle::CodePage437;
#endif
}

void Console::banner() {
    const std::string text = renderBanner(style_);
    std::fwrite(text.data(), 1, text.size(), stream_);
}

void Console::message(Message message) {
    const std::string_view text = messageText(message);
    std::fwrite(text.data(), 1, text.size(), stream_);
}

void Console::echo(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stream_);
}

}  // namespace kovastep
