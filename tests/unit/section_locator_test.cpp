#include "map/section_locator.h"

#include <gtest/gtest.h>

#include "map_fixture.h"

namespace kovastep {
namespace {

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

// Layout 10 headers as the locator knows them: number, three zeros, stamp.
Bytes header10(const MapStamp& stamp, Byte number) {
    return {number, 0, 0, 0, stamp[0], stamp[1], stamp[2], stamp[3]};
}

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
    EXPECT_EQ(locator.wantedSection(), c.wantedAtEnd);
    EXPECT_EQ(locator.unitsSectionFound(), c.wantedAtEnd > 6);
}

// Section 2 data holding 06 00 00 00 00 00 00 00, as terrain data often does.
Bytes terrainWithSixAndZeros() { return cat({filler(5), Bytes{6, 0, 0, 0, 0, 0, 0, 0}, filler(5)}); }

INSTANTIATE_TEST_SUITE_P(
    Layout13, SectionLocatorTest,
    ::testing::ValuesIn(std::vector<LocatorCase>{
        {"OpensAfterSixClosesAfterSeven", MapLayout::Layout13, kStamp,
         cat({header13(kStamp, 6, 5), filler(5), header13(kStamp, 7, 3), filler(3)}), {{20, 45}}, 8},
        // With a zero stamp, a header of another number must not start a wait
        // that runs on into the data.
        {"ZeroStampEarlierSectionData", MapLayout::Layout13, kZeroStamp,
         cat({header13(kZeroStamp, 2, 18), terrainWithSixAndZeros(), header13(kZeroStamp, 6, 4), filler(4),
              header13(kZeroStamp, 7, 2), filler(2)}),
         {{58, 82}}, 8},
        // 32 to 37 unit records: the size field reads 00 06 00 00.
        {"SizeFieldHoldsSix", MapLayout::Layout13, kStamp,
         cat({header13(kStamp, 6, 0x600), filler(6), header13(kStamp, 7, 1), filler(1)}), {{20, 46}}, 8},
        {"EmptySectionBeforeUnits", MapLayout::Layout13, kZeroStamp,
         cat({header13(kZeroStamp, 8, 0), header13(kZeroStamp, 6, 3), filler(3), header13(kZeroStamp, 7, 0),
              filler(2)}),
         {{40, 63}}, 8},
        {"EmptyUnitsSection", MapLayout::Layout13, kZeroStamp,
         cat({header13(kZeroStamp, 6, 0), header13(kZeroStamp, 7, 0), filler(2)}), {{20, 40}}, 8},
        {"NoUnitsSection", MapLayout::Layout13, kZeroStamp,
         cat({header13(kZeroStamp, 5, 0), header13(kZeroStamp, 8, 0), filler(30)}), {}, 6},
        {"SevenBreaksPartialMatch", MapLayout::Layout13, kStamp,
         cat({Bytes{7, 0, 7, 7}, header13(kStamp, 6, 1), filler(1)}), {{24, 25}}, 7},
        {"HeaderInsideBrokenPartialMatch", MapLayout::Layout13, kStamp,
         cat({Bytes{7, 0, 0, 0, 0x14, 0, 0, 0, 1}, header13(kStamp, 6, 1), filler(1)}), {{29, 30}}, 7},
        {"OtherStampIgnored", MapLayout::Layout13, kStamp,
         cat({header13(kZeroStamp, 6, 1), filler(1)}), {}, 6},
        {"EndsOnLastStampByte", MapLayout::Layout13, kStamp, header13(kStamp, 6, 0), {}, 6},
        {"OneByteMore", MapLayout::Layout13, kStamp, cat({header13(kStamp, 6, 0), filler(1)}), {{20, 21}}, 7},
        {"WindowToEndOfFile", MapLayout::Layout13, kStamp,
         cat({header13(kStamp, 6, 0), filler(10)}), {{20, 30}}, 7},
    }),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Layout10, SectionLocatorTest,
    ::testing::ValuesIn(std::vector<LocatorCase>{
        {"OpensAfterSixClosesAfterSeven", MapLayout::Layout10, kStamp,
         cat({filler(3), header10(kStamp, 6), filler(4), header10(kStamp, 7), filler(2)}), {{11, 23}}, 8},
        {"AnySixZerosStampOpens", MapLayout::Layout10, kStamp,
         cat({Bytes{0x10, 6, 0, 0, 0}, Bytes(kStamp.begin(), kStamp.end()), filler(2)}), {{9, 11}}, 7},
        // The byte that breaks a match is not tried again as a start.
        {"FailingByteNotRetried", MapLayout::Layout10, kStamp,
         cat({Bytes{6}, header10(kStamp, 6), filler(2)}), {}, 6},
        // The byte after a header only counts it, even when it is the new number.
        {"ByteAfterHeaderNotTested", MapLayout::Layout10, kStamp,
         cat({header10(kStamp, 6), Bytes{7, 0, 0, 0}, Bytes(kStamp.begin(), kStamp.end()), filler(2)}),
         {{8, 18}}, 7},
        {"FileHeaderCompletesSectionSix", MapLayout::Layout10, kStamp,
         [] {
             Bytes bytes = fixture::fileHeader(MapLayout::Layout10, kStamp);
             bytes[32] = 6;
             bytes.push_back(0x55);
             return bytes;
         }(),
         {{40, 41}}, 7},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SectionLocator, WantedNumberWrapsAfterTwoHundredFiftyHeaders) {
    Bytes bytes;
    for (int number = 6; number <= 255; ++number) {
        const Bytes header = header13(kStamp, static_cast<Byte>(number), 0);
        bytes.insert(bytes.end(), header.begin(), header.end());
    }
    bytes.push_back(0);
    SectionLocator locator(MapHeader{MapLayout::Layout13, kStamp});
    for (Byte b : bytes) locator.feed(b);
    EXPECT_EQ(locator.wantedSection(), 0);
    EXPECT_FALSE(locator.unitsSectionFound());
}

TEST(SectionLocator, QuietPrefixStopsWhereHeaderCouldBegin) {
    SectionLocator locator13(MapHeader{MapLayout::Layout13, kStamp});
    const Bytes bytes = {0x06, 0x00, 0x80, 0x07, 0x00};
    EXPECT_EQ(locator13.quietPrefix(bytes), 3u);
    locator13.feed(0x07);
    EXPECT_EQ(locator13.quietPrefix(bytes), 0u);

    SectionLocator locator10(MapHeader{MapLayout::Layout10, kStamp});
    EXPECT_EQ(locator10.quietPrefix(bytes), 0u);
    EXPECT_EQ(locator10.quietPrefix(std::span(bytes).subspan(1)), 4u);
}

}  // namespace
}  // namespace kovastep
