#include "cli/console.h"

#include "base/locale_names.h"
#include "base/text_encoding.h"
#include "memory_streams.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kovastep {
namespace {

// The banner as the console draws it, through its sized render.
std::string renderBanner(FrameStyle style) {
    std::string rendered(renderBannerInto(style, {}), '\0');
    renderBannerInto(style, rendered);
    return rendered;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        out.push_back(text.substr(start, end - start));
    }
    return out;
}

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::string row(std::string_view left, std::string_view inside, std::string_view right) {
    std::string out(left);
    out.append(inside).append(right);
    return out;
}

TEST(Banner, UnicodeFrameChangesOnlyTheFrame) {
    const std::vector<std::string> rows = lines(renderBanner(FrameStyle::Unicode));
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0], "");
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], row("\u250C", repeat("\u2500", 40), "\u2510"));
    EXPECT_EQ(rows[3], "\u2502            KovaStep  v.1.1             \u2502");
    EXPECT_EQ(rows[7], row("\u251C", repeat("\u2500", 40), "\u2524"));
    EXPECT_EQ(rows[10], row("\u2502", repeat(" ", 40), "\u2502"));
    EXPECT_EQ(rows[12], "\u2502   Usage:  KOVASTEP map new_map <+/->   \u2502");
    EXPECT_EQ(rows[13], row("\u2514", repeat("\u2500", 40), "\u2518"));
}

TEST(Banner, CodePage437FrameIsTheBannerBytes) {
    const std::vector<std::string> rows = lines(renderBanner(FrameStyle::CodePage437));
    ASSERT_EQ(rows.size(), 14u);
    for (std::size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i].size(), 42u) << i;
    EXPECT_EQ(rows[2], row("\xDA", repeat("\xC4", 40), "\xBF"));
    EXPECT_EQ(rows[8], row("\xB3", repeat(" ", 40), "\xB3"));
    EXPECT_EQ(rows[13], row("\xC0", repeat("\xC4", 40), "\xD9"));
}

// The one-byte frames keep every row's width and change nothing but the frame.
TEST(Banner, Koi8AndAsciiFramesAreOneByteGlyphs) {
    struct Case {
        FrameStyle style;
        std::string top, rule, side, bottom;
    };
    const std::vector<Case> cases = {
        {FrameStyle::Koi8, row("\x82", repeat("\x80", 40), "\x83"), row("\x86", repeat("\x80", 40), "\x87"), "\x81",
         row("\x84", repeat("\x80", 40), "\x85")},
        {FrameStyle::Ascii, row("+", repeat("-", 40), "+"), row("+", repeat("-", 40), "+"), "|",
         row("+", repeat("-", 40), "+")},
    };
    const std::vector<std::string> original = lines(renderBanner(FrameStyle::CodePage437));
    for (const Case& c : cases) {
        const std::string banner = renderBanner(c.style);
        EXPECT_EQ(banner.size(), std::string(bannerText()).size());
        const std::vector<std::string> rows = lines(banner);
        ASSERT_EQ(rows.size(), 14u);
        EXPECT_EQ(rows[0], "");
        EXPECT_EQ(rows[1], "");
        EXPECT_EQ(rows[2], c.top);
        EXPECT_EQ(rows[3], c.side + "            KovaStep  v.1.1             " + c.side);
        EXPECT_EQ(rows[7], c.rule);
        EXPECT_EQ(rows[10], row(c.side, repeat(" ", 40), c.side));
        EXPECT_EQ(rows[12], c.side + "   Usage:  KOVASTEP map new_map <+/->   " + c.side);
        EXPECT_EQ(rows[13], c.bottom);
        for (std::size_t i = 3; i < 13; ++i) {
            if (original[i].starts_with('\xC3')) {
                EXPECT_EQ(rows[i], c.rule) << i;
            } else {
                EXPECT_EQ(rows[i], c.side + original[i].substr(1, 40) + c.side) << i;  // the text inside
            }
        }
    }
}

// What each standard output gets of the banner's first row: a file or pipe
// the code page 437 bytes; a terminal the box-drawing characters of its
// charset, or ASCII where it has none; a Windows console the box-drawing
// characters as UTF-16 with CR LF.
TEST(ConsoleChoice, EachOutputGetsAFrameItShows) {
    struct Case {
        StandardOutputKind kind;
        std::string firstRow;  // as the bytes written
        std::u16string console;  // what WriteConsoleW gets, where it is used
    };
    const std::string unicodeRow = row("\u250C", repeat("\u2500", 40), "\u2510");
    const std::vector<Case> cases = {
        {StandardOutputKind::FileOrPipe, row("\xDA", repeat("\xC4", 40), "\xBF"), u""},
        {StandardOutputKind::Utf8Terminal, unicodeRow, u""},
        {StandardOutputKind::Koi8Terminal, row("\x82", repeat("\x80", 40), "\x83"), u""},
        {StandardOutputKind::AsciiTerminal, row("+", repeat("-", 40), "+"), u""},
        {StandardOutputKind::WindowsConsole, unicodeRow, u"\r\n\r\n\u250C" + std::u16string(40, u'\u2500') + u"\u2510\r\n"},
    };
    for (const Case& c : cases) {
        const ConsoleChoice choice = chooseConsole(c.kind);
        testing::CapturedOutput output;
        Console console(output, choice.frame);
        console.banner();
        EXPECT_EQ(lines(output.text()).at(2), c.firstRow) << static_cast<int>(c.kind);
        EXPECT_EQ(choice.encoding == ConsoleEncoding::Utf16, !c.console.empty()) << static_cast<int>(c.kind);
        if (!c.console.empty()) {
            const std::u16string wide = consoleText(output.text());
            EXPECT_TRUE(wide.starts_with(c.console)) << static_cast<int>(c.kind);
        }
    }
}

TEST(ConsoleText, WindowsConsoleGetsTheFrameAsUtf16WithCrLf) {
    const std::u16string text = consoleText(renderBanner(FrameStyle::Unicode));
    EXPECT_EQ(text.substr(0, 6), u"\r\n\r\n\u250C\u2500");
    EXPECT_NE(text.find(u"\u2502            KovaStep  v.1.1             \u2502\r\n"), std::u16string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), u"\u2500\u2518\r\n");
    // 14 line ends, each CR LF, and no other CR.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n'), 14);
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\r'), 14);
}

TEST(ConsoleText, MessagesAndEchoKeepTheirCharacters) {
    EXPECT_EQ(consoleText("\nConverting in progress... "), u"\r\nConverting in progress... ");
    EXPECT_EQ(consoleText("2 3 +4 "), u"2 3 +4 ");
    EXPECT_EQ(consoleText("Done!\n"), u"Done!\r\n");
}

}  // namespace
}  // namespace kovastep
