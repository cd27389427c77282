#include "console.h"

#include <initializer_list>

#include "ascii_case.h"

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

// A locale name is language[_territory][.charset][@modifier].
NamedCharset charsetOfName(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return NamedCharset::Other;
    const std::string_view rest = name.substr(dot + 1);
    const std::string_view charset = rest.substr(0, rest.find('@'));
    return equalIgnoringAsciiCase(charset, "utf-8") || equalIgnoringAsciiCase(charset, "utf8") ? NamedCharset::Utf8
                                                                                              : NamedCharset::Other;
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

std::u16string consoleText(std::string_view utf8) {
    // The tool's own texts are well-formed UTF-8; file names may hold any
    // character, those beyond the Basic Multilingual Plane as pairs.
    std::u16string wide;
    wide.reserve(utf8.size() + 16);
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const auto next = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i + k]) & 0x3F); };
        if (lead < 0x80) {
            if (lead == '\n') wide += u'\r';
            wide += static_cast<char16_t>(lead);
            i += 1;
        } else if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            wide += static_cast<char16_t>(((lead & 0x1F) << 6) | next(1));
            i += 2;
        } else if ((lead & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
            wide += static_cast<char16_t>(((lead & 0x0F) << 12) | (next(1) << 6) | next(2));
            i += 3;
        } else if ((lead & 0xF8) == 0xF0 && i + 3 < utf8.size()) {
            const char32_t c = ((lead & 0x07) << 18) | (next(1) << 12) | (next(2) << 6) | next(3);
            wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            i += 4;
        } else {
            wide += u'\uFFFD';
            i += 1;
        }
    }
    return wide;
}

NamedCharset charsetNamedBy(const char* lcAll, const char* lcCtype, const char* lang) {
    for (const char* value : {lcAll, lcCtype, lang}) {
        if (value && *value) return charsetOfName(value);
    }
    return NamedCharset::Other;  // the "C" locale
}

void StreamOutput::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream_); }

void StreamOutput::flush() { std::fflush(stream_); }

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
