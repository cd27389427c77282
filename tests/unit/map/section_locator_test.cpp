#include "map/section_locator.h"

#include <gtest/gtest.h>

#include <random>

#include "map_fixture.h"

namespace kovastep {
namespace {

// The section the locator waits for, as its window tells: 6 until the units
// section's header, 7 while the window is open, 8 once it has closed.
int wantedOf(const SectionLocator& locator) {
    if (!locator.unitsSectionFound()) return 6;
    return locator.unitsWindowOpen() ? 7 : 8;
}

using fixture::Bytes;
using Range = std::pair<std::size_t, std::size_t>;  // [first, last) offsets inside the window

const MapStamp kZeroStamp = {0, 0, 0, 0};
const MapStamp kStamp = {0xD0, 0xF2, 0x18, 0x00};

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes header13(const MapStamp& stamp, Byte number, std::uint32_t size) {
    return fixture::sectionHeader(stamp, number, size);
}

// Layout 10 headers as the first game's maps hold them: the first word is
// 5 or 7 there.
Bytes header10(const MapStamp& stamp, Byte number, std::uint32_t size, std::uint32_t firstWord = 7) {
    return fixture::sectionHeader(stamp, number, size, firstWord);
}

Bytes stampBytes(const MapStamp& stamp) { return Bytes(stamp.begin(), stamp.end()); }

Bytes filler(std::size_t size, Byte value = 0x33) { return Bytes(size, value); }

struct LocatorCase {
    const char* name;
    MapLayout layout;
    MapStamp stamp;
    Bytes bytes;
    std::vector<Range> window;
    Byte wantedAtEnd;
};

class SectionLocatorTest : public ::testing::TestWithParam<LocatorCase> {};

TEST_P(SectionLocatorTest, OpensUnitsWindowWhereExpected) {
    const LocatorCase& c = GetParam();
    SectionLocator locator(MapHeader{c.layout, c.stamp});
    std::vector<Range> window;
    for (std::size_t i = 0; i < c.bytes.size(); ++i) {
        locator.feed(c.bytes[i]);
        if (!locator.unitsWindowOpen()) continue;
        if (!window.empty() && window.back().second == i) {
            ++window.back().second;
        } else {
            window.push_back({i, i + 1});
        }
    }
    EXPECT_EQ(window, c.window);
    EXPECT_EQ(wantedOf(locator), c.wantedAtEnd);
    EXPECT_EQ(locator.unitsSectionFound(), c.wantedAtEnd > 6);
}

// A section header of either layout, with its data size.
Bytes header(MapLayout layout, const MapStamp& stamp, Byte number, std::uint32_t size) {
    return layout == MapLayout::Layout13 ? header13(stamp, number, size) : header10(stamp, number, size);
}

// What holds alike for both layouts, whose headers are 20 bytes long, added
// to each layout's own cases.
std::vector<LocatorCase> withCasesOfBothLayouts(MapLayout layout, std::vector<LocatorCase> cases) {
    const auto at = [layout](const MapStamp& stamp, Byte number, std::uint32_t size) {
        return header(layout, stamp, number, size);
    };
    const std::vector<LocatorCase> both = {
        {"OpensAfterSixClosesAfterSeven", layout, kStamp,
         cat({filler(3), at(kStamp, 6, 4), filler(4), at(kStamp, 7, 2), filler(2)}), {{23, 47}}, 8},
        // A header right after a header: the byte after one may begin the next.
        {"EmptySectionBeforeUnits", layout, kZeroStamp,
         cat({at(kZeroStamp, 8, 0), at(kZeroStamp, 6, 3), filler(3), at(kZeroStamp, 7, 0), filler(2)}), {{40, 63}}, 8},
        {"EmptyUnitsSection", layout, kZeroStamp, cat({at(kZeroStamp, 6, 0), at(kZeroStamp, 7, 0), filler(2)}),
         {{20, 40}}, 8},
        {"NoUnitsSection", layout, kZeroStamp, cat({at(kZeroStamp, 5, 0), at(kZeroStamp, 8, 0), filler(30)}), {}, 6},
        {"OtherStampIgnored", layout, kStamp, cat({at(kZeroStamp, 6, 1), filler(1)}), {}, 6},
        {"EndsOnLastStampByte", layout, kStamp, at(kStamp, 6, 0), {}, 6},
        {"OneByteMore", layout, kStamp, cat({at(kStamp, 6, 0), filler(1)}), {{20, 21}}, 7},
    };
    cases.insert(cases.end(), both.begin(), both.end());
    return cases;
}

// Section 2 data holding 06 00 00 00 00 00 00 00, as terrain data often does.
Bytes terrainWithSixAndZeros() { return cat({filler(5), Bytes{6, 0, 0, 0, 0, 0, 0, 0}, filler(5)}); }

INSTANTIATE_TEST_SUITE_P(
    Layout13, SectionLocatorTest,
    ::testing::ValuesIn(withCasesOfBothLayouts(MapLayout::Layout13, {
        // With a zero stamp, a header of another number must not start a wait
        // that runs on into the data.
        {"ZeroStampEarlierSectionData", MapLayout::Layout13, kZeroStamp,
         cat({header13(kZeroStamp, 2, 18), terrainWithSixAndZeros(), header13(kZeroStamp, 6, 4), filler(4),
              header13(kZeroStamp, 7, 2), filler(2)}),
         {{58, 82}}, 8},
        // 32 to 37 unit records: the size field reads 00 06 00 00.
        {"SizeFieldHoldsSix", MapLayout::Layout13, kStamp,
         cat({header13(kStamp, 6, 0x600), filler(6), header13(kStamp, 7, 1), filler(1)}), {{20, 46}}, 8},
        {"SevenBreaksPartialMatch", MapLayout::Layout13, kStamp,
         cat({Bytes{7, 0, 7, 7}, header13(kStamp, 6, 1), filler(1)}), {{24, 25}}, 7},
        {"HeaderInsideBrokenPartialMatch", MapLayout::Layout13, kStamp,
         cat({Bytes{7, 0, 0, 0, 0x14, 0, 0, 0, 1}, header13(kStamp, 6, 1), filler(1)}), {{29, 30}}, 7},
        {"WindowToEndOfFile", MapLayout::Layout13, kStamp,
         cat({header13(kStamp, 6, 0), filler(10)}), {{20, 30}}, 7},
    })),
    [](const auto& info) { return std::string(info.param.name); });

// Terrain of the first game's maps: a height or object 6, and a 7, each
// followed by seven zero bytes.
Bytes terrainWithSixAndSevenBeforeZeros() {
    return {3, 0, 6, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 2};
}

// A unit whose fraction and view angle are 7, each before zero bytes.
Bytes unitOfFractionSeven() {
    fixture::Unit unit;
    unit.fraction = 7;
    unit.viewAngle = 7;
    return fixture::unitRecords(MapLayout::Layout10, {unit});
}

// A human unit of server id 20 carrying sack 7, facing angle 0: its fields
// from the flags on spell a whole section-7 header when the stamp is zero.
Bytes unitSpellingSectionSeven() {
    fixture::Unit unit;
    unit.level = 0;
    unit.serverId = 0x0200u | 0x14;
    unit.sack = 7;
    unit.viewAngle = 0;
    return fixture::unitRecords(MapLayout::Layout10, {unit});
}

const MapStamp kSixStamp = {6, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Layout10, SectionLocatorTest,
    ::testing::ValuesIn(withCasesOfBothLayouts(MapLayout::Layout10, {
        {"FirstWordFive", MapLayout::Layout10, kStamp,
         cat({header10(kStamp, 6, 1, 5), filler(1), header10(kStamp, 7, 0, 5), filler(1)}), {{20, 41}}, 8},
        {"FirstWordOfAnyValue", MapLayout::Layout10, kStamp,
         cat({header10(kStamp, 6, 1, 0x78563412), filler(1), header10(kStamp, 7, 0, 0xFFFFFFFF), filler(1)}),
         {{20, 41}}, 8},
        // Zero stamp: neither the terrain nor the unit's fields open or close
        // the window; only the whole headers do.
        {"ZeroStampTerrainAndUnits", MapLayout::Layout10, kZeroStamp,
         cat({header10(kZeroStamp, 2, 20), terrainWithSixAndSevenBeforeZeros(), header10(kZeroStamp, 6, 70),
              unitOfFractionSeven(), header10(kZeroStamp, 7, 0), filler(2)}),
         {{60, 150}}, 8},
        // The whole header, though inside a record, closes the window there,
        // 32 bytes into the record: the units after it are not edited.
        {"ZeroStampUnitSpellsWholeSectionSevenHeader", MapLayout::Layout10, kZeroStamp,
         cat({header10(kZeroStamp, 6, 140), unitSpellingSectionSeven(), unitOfFractionSeven(),
              header10(kZeroStamp, 7, 0), filler(2)}),
         {{20, 52}}, 8},
        {"EightBytesOfSixZerosAndStampAlone", MapLayout::Layout10, kStamp,
         cat({Bytes{0x10, 6, 0, 0, 0}, stampBytes(kStamp), filler(2)}), {}, 6},
        {"SixAndSevenZerosAlone", MapLayout::Layout10, kZeroStamp,
         cat({filler(4), Bytes{6, 0, 0, 0, 0, 0, 0, 0}, filler(2)}), {}, 6},
        // 22 to 25 records: the size field reads 04 06 00 00 to D6 06 00 00.
        {"TwentyTwoUnits", MapLayout::Layout10, kStamp,
         cat({header10(kStamp, 6, 22 * 70), filler(5), header10(kStamp, 7, 0), filler(1)}), {{20, 45}}, 8},
        {"TwentyFiveUnits", MapLayout::Layout10, kStamp,
         cat({header10(kStamp, 6, 25 * 70), filler(5), header10(kStamp, 7, 0), filler(1)}), {{20, 45}}, 8},
        // The header's first byte breaks a match begun four bytes before it.
        {"HeaderInsideBrokenPartialMatch", MapLayout::Layout10, kStamp,
         cat({Bytes{5, 0, 0, 0, 0x14, 0, 0, 0, 1, 2, 3, 4, 6, 0, 0}, header10(kStamp, 6, 1), filler(1)}),
         {{35, 36}}, 7},
        // Bytes 4 to 19 of this header and the four after it would make a
        // second section-6 header.
        {"BytesOfAHeaderNeverBeginAnother", MapLayout::Layout10, kSixStamp,
         cat({header10(kSixStamp, 6, 0x14), stampBytes(kSixStamp), filler(2)}), {{20, 26}}, 7},
        {"FileHeaderCompletesSectionSix", MapLayout::Layout10, kStamp,
         [] {
             Bytes bytes = fixture::fileHeader(MapLayout::Layout10, kStamp);
             bytes[32] = 6;
             bytes.push_back(0x55);
             return bytes;
         }(),
         {{40, 41}}, 7},
    })),
    [](const auto& info) { return std::string(info.param.name); });

// Any change to a byte of the header's fixed fields (header size, number and
// its zeros, stamp; in layout 13 the first word too) loses the header; the
// first word in layout 10 and the data size may hold anything.
TEST(SectionLocator, EveryFixedByteOfAHeaderCounts) {
    for (const MapLayout layout : {MapLayout::Layout10, MapLayout::Layout13}) {
        const Bytes header = fixture::sectionHeader(kStamp, 6, 0x0102);
        for (std::size_t offset = 0; offset < header.size(); ++offset) {
            const bool anyValue = (offset < 4 && layout == MapLayout::Layout10) || (offset >= 8 && offset < 12);
            for (const Byte change : {Byte{0x01}, Byte{0x80}}) {
                Bytes bytes = header;
                bytes[offset] ^= change;
                bytes.push_back(0x33);
                SectionLocator locator(MapHeader{layout, kStamp});
                for (Byte b : bytes) locator.feed(b);
                EXPECT_EQ(locator.unitsWindowOpen(), anyValue)
                    << "layout " << int(layout) << " offset " << offset << " change " << int(change);
            }
        }
    }
}

// Headers numbered 6 to 255 and then 0 to 7 again: once the header of
// section 7 has closed the window, none of the others opens it, fed byte by
// byte or passed over.
TEST(SectionLocator, TheWindowOpensOnce) {
    Bytes bytes;
    std::vector<std::size_t> openedAt;
    for (int number = 6; number <= 255 + 8; ++number) {
        const Bytes header = header13(kStamp, static_cast<Byte>(number), 0);
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.push_back(0x11);
    }
    SectionLocator fed(MapHeader{MapLayout::Layout13, kStamp});
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool wasOpen = fed.unitsWindowOpen();
        fed.feed(bytes[i]);
        if (fed.unitsWindowOpen() && !wasOpen) openedAt.push_back(i);
    }
    EXPECT_EQ(openedAt, std::vector<std::size_t>{20});
    EXPECT_FALSE(fed.unitsWindowOpen());
    EXPECT_TRUE(fed.unitsSectionFound());

    SectionLocator passed(MapHeader{MapLayout::Layout13, kStamp});
    for (std::size_t i = 0; i < 2 * 21; ++i) passed.feed(bytes[i]);
    EXPECT_FALSE(passed.unitsWindowOpen());
    EXPECT_EQ(passed.passOver(std::span(bytes).subspan(2 * 21)), bytes.size() - 2 * 21);
    EXPECT_FALSE(passed.unitsWindowOpen());
    EXPECT_TRUE(passed.unitsSectionFound());
}

// The pass takes bytes up to the first place that holds the first fixed byte
// of a header (7 in layout 13, the header size's 0x14 in layout 10) with the
// wanted number at its place after it; then nothing while a match is under way.
TEST(SectionLocator, PassOverStopsWhereAHeaderMayGoOn) {
    struct Case {
        MapLayout layout;
        Byte fixed;
        std::size_t numberDistance;
    };
    for (const Case& c : {Case{MapLayout::Layout13, 0x07, 12}, Case{MapLayout::Layout10, 0x14, 8}}) {
        Bytes bytes(40, 0x00);
        bytes[3] = c.fixed;  // its number's place holds 0
        bytes[10] = c.fixed;
        bytes[10 + c.numberDistance] = kUnitsSection;
        SectionLocator locator(MapHeader{c.layout, kStamp});
        EXPECT_EQ(locator.passOver(bytes), 10u) << "layout " << int(c.layout);
        locator.feed(bytes[10]);
        EXPECT_EQ(locator.passOver(std::span(bytes).subspan(11)), 0u) << "layout " << int(c.layout);

        // A first fixed byte near the end may begin a header that goes on in
        // the next bytes: everything is taken, then nothing until it is decided.
        SectionLocator atEnd(MapHeader{c.layout, kStamp});
        const Bytes tail = {0x00, 0x00, 0x00, 0x00, 0x00, c.fixed, 0x00};
        EXPECT_EQ(atEnd.passOver(tail), tail.size()) << "layout " << int(c.layout);
        EXPECT_EQ(atEnd.passOver(tail), 0u) << "layout " << int(c.layout);
    }
}

// Over stretches longer than the pass tries at once, where the first fixed
// byte, the wanted number or both are common, the pass stops at the first
// place that holds both at their distance, found here by a plain search.
TEST(SectionLocator, PassOverStopsAtTheFirstCandidateWhereEitherByteIsCommon) {
    struct Case {
        MapLayout layout;
        Byte fixed;
        std::size_t numberDistance;
    };
    std::mt19937 random(2024);
    for (const Case& c : {Case{MapLayout::Layout13, 0x07, 12}, Case{MapLayout::Layout10, 0x14, 8}}) {
        // One byte in `fixedEvery` is the fixed byte, one in `numberEvery` the number.
        for (const auto& [fixedEvery, numberEvery] : {std::pair{8u, 5000u}, {5000u, 8u}, {40u, 40u}, {3u, 3u}}) {
            for (int round = 0; round < 20; ++round) {
                Bytes bytes(1 + random() % 6000, 0x00);
                for (Byte& b : bytes) {
                    if (random() % fixedEvery == 0) b = c.fixed;
                    else if (random() % numberEvery == 0) b = kUnitsSection;
                }
                std::size_t expected = bytes.size();
                for (std::size_t at = 0; at + c.numberDistance < bytes.size(); ++at) {
                    if (bytes[at] == c.fixed && bytes[at + c.numberDistance] == kUnitsSection) {
                        expected = at;
                        break;
                    }
                }
                SectionLocator locator(MapHeader{c.layout, kStamp});
                EXPECT_EQ(locator.passOver(bytes), expected)
                    << "layout " << int(c.layout) << " every " << fixedEvery << "/" << numberEvery;
            }
        }
    }
}

// Fed in two pieces, split anywhere, with the pass's skipping: the same
// headers are found as byte by byte.
TEST(SectionLocator, PassOverFindsHeadersSplitAnywhere) {
    for (const MapLayout layout : {MapLayout::Layout10, MapLayout::Layout13}) {
        const Bytes bytes = cat({Bytes{0x14, 0, 0}, fixture::sectionHeader(kStamp, 6, 0x14),
                                 fixture::sectionHeader(kStamp, 7, 0), Bytes{0x14, 0, 0, 0, 0x14}});
        for (std::size_t split = 0; split <= bytes.size(); ++split) {
            SectionLocator skipping(MapHeader{layout, kStamp});
            SectionLocator byteByByte(MapHeader{layout, kStamp});
            for (const auto piece : {std::span(bytes).first(split), std::span(bytes).subspan(split)}) {
                for (std::size_t i = 0; i < piece.size(); ++i) {
                    i += skipping.passOver(piece.subspan(i));
                    if (i < piece.size()) skipping.feed(piece[i]);
                }
                for (Byte b : piece) byteByByte.feed(b);
                EXPECT_EQ(wantedOf(skipping), wantedOf(byteByByte))
                    << "layout " << int(layout) << " split " << split;
            }
            EXPECT_EQ(wantedOf(skipping), 8) << "layout " << int(layout) << " split " << split;
        }
    }
}

}  // namespace
}  // namespace kovastep
