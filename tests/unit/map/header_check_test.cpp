/*
 * Runs checkMapHeader over in-memory files and checks three things: the outcome, whether a header
 * is returned, and how many bytes were taken from the source. Nearly all inputs start from one
 * valid 40-byte header that small helpers shorten, alter or lengthen. The table of cases drives a
 * single parameterized test, and a separate test compares the returned header's contents.
 */
#include "map/header_check.h"

#include <gtest/gtest.h>

#include "map_fixture.h"
#include "memory_streams.h"

namespace kovastep {
namespace {

using fixture::Bytes;
using testing::MemorySource;

// Four different bytes, so a stamp returned in another order cannot compare equal.
const MapStamp kStamp = {0x15, 0x00, 0x3E, 0x80};

Bytes validHeader(MapLayout layout = MapLayout::Layout13) { return fixture::fileHeader(layout, kStamp); }

// A count above the header's size would pad with zeros instead of cutting.
Bytes firstBytes(std::size_t count, Bytes bytes = validHeader()) {
    bytes.resize(count);
    return bytes;
}

// Takes and returns the bytes by value, so calls nest to change several offsets; at() throws if
// the offset lies outside the header.
Bytes withByte(std::size_t offset, Byte value, Bytes bytes = validHeader()) {
    bytes.at(offset) = value;
    return bytes;
}

struct HeaderCase {
    const char* name;
    Bytes bytes;
    HeaderOutcome outcome;
    // Rows are filled by position, so each must still write this value out to reach bytesRead.
    std::size_t failAt = MemorySource::kNever;
    std::size_t bytesRead;  // where the check leaves the source
};

class HeaderCheckTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderCheckTest, GivesOutcomeAndStopsReading) {
    const HeaderCase& c = GetParam();
    MemorySource source(c.bytes, c.failAt);
    const HeaderCheckResult result = checkMapHeader(source);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.header.has_value(), c.outcome == HeaderOutcome::Map);
    // Catches reading ahead: an unsupported layout byte at offset 12 must leave the source at 13,
    // though the full header has 27 more bytes.
    EXPECT_EQ(source.position(), c.bytesRead);
}

Bytes longMap() {
    Bytes bytes = validHeader();
    bytes.resize(200, 0x07);
    return bytes;
}

// The lengths sit on both sides of each boundary: 8 bytes give NotAMap but 9 Unreadable, 35
// Unreadable but 36 StampMissing, 39 StampMissing but 40 Map.
INSTANTIATE_TEST_SUITE_P(
    ByLengthAndContent, HeaderCheckTest,
    ::testing::ValuesIn(std::vector<HeaderCase>{
        {"Empty", {}, HeaderOutcome::NotAMap, MemorySource::kNever, 0},
        {"EightBytes", firstBytes(8), HeaderOutcome::NotAMap, MemorySource::kNever, 8},
        {"SignatureOnly", firstBytes(9), HeaderOutcome::Unreadable, MemorySource::kNever, 9},
        {"TwelveBytes", firstBytes(12), HeaderOutcome::Unreadable, MemorySource::kNever, 12},
        {"LayoutByte0B", withByte(12, 0x0B), HeaderOutcome::NotSupported, MemorySource::kNever, 13},
        {"LayoutByte0BThenEnd", firstBytes(13, withByte(12, 0x0B)), HeaderOutcome::NotSupported,
         MemorySource::kNever, 13},
        {"LayoutByteOnly", firstBytes(13), HeaderOutcome::Unreadable, MemorySource::kNever, 13},
        {"ThirtyFiveBytes", firstBytes(35), HeaderOutcome::Unreadable, MemorySource::kNever, 35},
        {"ThirtySixBytes", firstBytes(36), HeaderOutcome::StampMissing, MemorySource::kNever, 36},
        {"ThirtyNineBytes", firstBytes(39), HeaderOutcome::StampMissing, MemorySource::kNever, 39},
        {"FortyBytes", validHeader(), HeaderOutcome::Map, MemorySource::kNever, 40},
        {"ReadsNoFurther", longMap(), HeaderOutcome::Map, MemorySource::kNever, 40},
        {"Layout10", validHeader(MapLayout::Layout10), HeaderOutcome::Map, MemorySource::kNever, 40},
        {"Offset8Is49", withByte(8, 0x49), HeaderOutcome::NotAMap, MemorySource::kNever, 9},
        {"BadFirstLetter", withByte(0, 'm'), HeaderOutcome::NotAMap, MemorySource::kNever, 9},
        {"Offsets9To11Free", withByte(9, 0xFF, withByte(11, 0x99)), HeaderOutcome::Map, MemorySource::kNever, 40},
        {"Offsets13To35Free", withByte(13, 0xFF, withByte(35, 0x07)), HeaderOutcome::Map, MemorySource::kNever, 40},
        // A failed read says nothing of the bytes it did not deliver.
        {"FailsInSignature", validHeader(), HeaderOutcome::Unreadable, 5, 5},
        {"FailsAtTheFirstByte", validHeader(), HeaderOutcome::Unreadable, 0, 0},
        {"FailsAfterAByteThatIsNoSignature", withByte(2, 'r'), HeaderOutcome::NotAMap, 5, 5},
        {"FailsAtOffset20", validHeader(), HeaderOutcome::Unreadable, 20, 20},
        {"FailsInStamp", validHeader(), HeaderOutcome::StampMissing, 38, 38},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The table only asks whether a header is present; here its values are compared, with the layout
// that validHeader does not use by default.
TEST(HeaderCheck, KeepsLayoutAndStampInFileOrder) {
    MemorySource source(validHeader(MapLayout::Layout10));
    const HeaderCheckResult result = checkMapHeader(source);
    // Must be an ASSERT: it ends the test before the next line dereferences an optional that may
    // be empty.
    ASSERT_EQ(result.outcome, HeaderOutcome::Map);
    EXPECT_EQ(*result.header, (MapHeader{MapLayout::Layout10, kStamp}));
}

}  // namespace
}  // namespace kovastep
