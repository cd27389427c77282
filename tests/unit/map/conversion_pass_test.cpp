#include "map/conversion_pass.h"

#include <gtest/gtest.h>

#include <random>

#include "literal_locator.h"
#include "literal_records.h"
#include "map_fixture.h"
#include "memory_streams.h"

namespace kovastep {
namespace {

using fixture::Bytes;
using testing::MemorySink;
using testing::MemorySource;
using testing::StringEcho;

struct Converted {
    PassResult result;
    Bytes bytes;
    std::string echo;
};

Converted runPass(const Bytes& input, const MapHeader& header, LevelMode mode, PassBlocks blocks = kPassBlocks,
                  std::size_t failReadAt = MemorySource::kNever,
                  std::size_t sinkCapacity = std::numeric_limits<std::size_t>::max()) {
    MemorySource source(input, failReadAt);
    MemorySink sink(sinkCapacity);
    StringEcho echo;
    ConversionPass pass(header, mode, echo);
    const PassResult result = pass.run(source, sink, blocks);
    return {result, sink.bytes(), echo.text()};
}

// The rules taken literally, one byte at a time: read, locate, edit in the window.
Converted referencePass(const Bytes& input, const MapHeader& header, LevelMode mode) {
    testing::LiteralLocator locator(header);
    testing::LiteralRecords records(header.layout, mode);
    Bytes out = input;
    for (std::size_t i = 0; i < input.size(); ++i) {
        locator.feed(input[i]);
        if (locator.unitsWindowOpen()) records.take(out, i);
    }
    return {{PassOutcome::Completed, locator.unitsSectionFound()}, out, records.echo()};
}

MapHeader headerOf(const fixture::MapBlueprint& blueprint) { return {blueprint.layout, blueprint.stamp}; }

// Blocks of one size.
constexpr PassBlocks blocksOf(std::size_t size) { return {size, size, 0}; }

struct SampleCase {
    MapLayout layout;
    LevelMode mode;
    PassBlocks blocks;
};

class SampleMapPassTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleMapPassTest, ConvertsEveryUnitAndNothingElse) {
    const SampleCase& c = GetParam();
    const auto units = fixture::sampleUnits(c.layout);
    const fixture::MapBlueprint blueprint = fixture::sampleMap(c.layout);
    const Converted converted = runPass(fixture::build(blueprint), headerOf(blueprint), c.mode, c.blocks);
    EXPECT_EQ(converted.result.outcome, PassOutcome::Completed);
    EXPECT_TRUE(converted.result.unitsSectionFound);
    EXPECT_EQ(converted.bytes, fixture::build(fixture::typicalMap(
                                  c.layout, blueprint.stamp, fixture::convertedUnits(units, c.layout, c.mode))));
    EXPECT_EQ(converted.echo, fixture::echoFor(c.layout, units, c.mode));
}

INSTANTIATE_TEST_SUITE_P(BothLayoutsBothModes, SampleMapPassTest,
                         ::testing::ValuesIn(std::vector<SampleCase>{
                             {MapLayout::Layout13, LevelMode::Raise, kPassBlocks},
                             {MapLayout::Layout13, LevelMode::Lower, kPassBlocks},
                             {MapLayout::Layout10, LevelMode::Raise, kPassBlocks},
                             {MapLayout::Layout10, LevelMode::Lower, kPassBlocks},
                             {MapLayout::Layout13, LevelMode::Raise, blocksOf(1)},
                             {MapLayout::Layout10, LevelMode::Lower, blocksOf(7)},
                         }));

TEST(ConversionPass, MapWithoutUnitsSectionIsCopiedExactly) {
    const fixture::MapBlueprint blueprint = fixture::withoutSection(fixture::sampleMap(MapLayout::Layout13), kUnitsSection);
    const Bytes input = fixture::build(blueprint);
    const Converted converted = runPass(input, headerOf(blueprint), LevelMode::Raise);
    EXPECT_EQ(converted.result.outcome, PassOutcome::Completed);
    EXPECT_FALSE(converted.result.unitsSectionFound);
    EXPECT_EQ(converted.bytes, input);
    EXPECT_EQ(converted.echo, "");
}

TEST(ConversionPass, ReadFailureKeepsEveryByteBeforeIt) {
    const fixture::MapBlueprint blueprint = fixture::sampleMap(MapLayout::Layout13);
    const Bytes input = fixture::build(blueprint);
    const Bytes expected = referencePass(input, headerOf(blueprint), LevelMode::Raise).bytes;
    for (std::size_t failAt : {std::size_t{0}, std::size_t{1}, std::size_t{9000}, input.size() - 1}) {
        const Converted converted = runPass(input, headerOf(blueprint), LevelMode::Raise, blocksOf(4096), failAt);
        EXPECT_EQ(converted.result.outcome, PassOutcome::ReadFailed) << failAt;
        EXPECT_EQ(converted.bytes, Bytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(failAt)));
    }
}

TEST(ConversionPass, WriteFailureEndsThePass) {
    const fixture::MapBlueprint blueprint = fixture::sampleMap(MapLayout::Layout10);
    const Bytes input = fixture::build(blueprint);
    const Bytes expected = referencePass(input, headerOf(blueprint), LevelMode::Lower).bytes;
    const Converted converted = runPass(input, headerOf(blueprint), LevelMode::Lower, blocksOf(4096), MemorySource::kNever, 5000);
    EXPECT_EQ(converted.result.outcome, PassOutcome::WriteFailed);
    // What was written before the failure is the converted map's beginning.
    EXPECT_EQ(converted.bytes, Bytes(expected.begin(), expected.begin() + 5000));
}

TEST(ConversionPass, SectionSevenHeaderPassesThroughTheEditor) {
    // A record cut off by the section-7 header: the header's bytes take the
    // record's positions 30 onwards, so its byte at position 32 is written as
    // 0x0A and its number at position 42 is no closing mark. The window still
    // closes, as the locator sees the bytes as read.
    const MapStamp stamp = {0, 0, 0, 0};
    Bytes input = fixture::sectionHeader(stamp, 6, 30);
    Bytes record = fixture::unitRecords(MapLayout::Layout13, {fixture::Unit{}});
    record.resize(30);
    input.insert(input.end(), record.begin(), record.end());
    const Bytes seven = fixture::sectionHeader(stamp, 7, 0);
    input.insert(input.end(), seven.begin(), seven.end());
    input.insert(input.end(), {0x80, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 2});

    const Converted converted = runPass(input, {MapLayout::Layout13, stamp}, LevelMode::Raise);
    Bytes expected = input;
    expected[20 + 32] = 0x0A;
    EXPECT_EQ(converted.bytes, expected);
    EXPECT_EQ(converted.echo, "4 +");
}

std::string describe(PassBlocks blocks) {
    return "blocks of " + std::to_string(blocks.first) + ", then " + std::to_string(blocks.grown) + " after " +
           std::to_string(blocks.growAfter);
}

// The pass in these blocks gives what the byte-by-byte rules give.
void expectByteByByteResult(const Bytes& input, const MapHeader& header, LevelMode mode, PassBlocks blocks) {
    const Converted expected = referencePass(input, header, mode);
    const Converted converted = runPass(input, header, mode, blocks);
    EXPECT_EQ(converted.bytes, expected.bytes) << describe(blocks);
    EXPECT_EQ(converted.echo, expected.echo) << describe(blocks);
    EXPECT_EQ(converted.result.unitsSectionFound, expected.result.unitsSectionFound) << describe(blocks);
}

// A header of section `number` (by default 5 to 8) with a first word that
// layout allows: 5, 7 or any other in layout 10.
Bytes randomHeader(std::mt19937& random, MapLayout layout, const MapStamp& stamp, int number = -1) {
    const std::uint32_t firstWord =
        layout == MapLayout::Layout13 ? 7 : (random() % 3 == 0 ? static_cast<std::uint32_t>(random()) : 5 + random() % 2 * 2);
    const Byte section = static_cast<Byte>(number >= 0 ? number : 5 + random() % 4);
    return fixture::sectionHeader(stamp, section, random() % 64, firstWord);
}

// Maps made of random bytes with headers and records sprinkled in: the pass
// in blocks of any size gives what the byte-by-byte rules give.
TEST(ConversionPass, AnyBlockSizeMatchesByteByByteRules) {
    std::mt19937 random(12345);
    for (int round = 0; round < 200; ++round) {
        const MapLayout layout = round % 2 ? MapLayout::Layout13 : MapLayout::Layout10;
        const MapStamp stamp = round % 3 ? MapStamp{0, 0, 0, 0} : MapStamp{0x07, 0x80, 0x06, 0x00};
        const LevelMode mode = round % 4 < 2 ? LevelMode::Raise : LevelMode::Lower;
        Bytes input = fixture::fileHeader(layout, stamp);
        while (input.size() < 3000) {
            Bytes piece;
            switch (random() % 6) {
                case 0: piece = randomHeader(random, layout, stamp); break;
                case 1: piece = {static_cast<Byte>(6 + random() % 2), 0, 0, 0, stamp[0], stamp[1], stamp[2], stamp[3]}; break;
                case 2: {
                    // A header with one byte changed, or cut short.
                    piece = randomHeader(random, layout, stamp);
                    if (random() % 2) {
                        piece[random() % piece.size()] ^= static_cast<Byte>(1 + random() % 255);
                    } else {
                        piece.resize(random() % piece.size());
                    }
                    break;
                }
                case 3: piece = fixture::unitRecords(layout, {fixture::Unit{static_cast<Byte>(random() % 6)}}); break;
                default:
                    piece.resize(random() % 40);
                    // Small values, the header size 0x14 among them, and any byte.
                    for (Byte& b : piece) {
                        b = static_cast<Byte>(random() % 3 ? (random() % 8 ? random() % 9 : 0x14) : random());
                    }
            }
            input.insert(input.end(), piece.begin(), piece.end());
        }
        expectByteByByteResult(input, {layout, stamp}, mode, blocksOf(1 + random() % 700));
        if (::testing::Test::HasFailure()) FAIL() << "round " << round;
    }
}

// Long units sections, as real maps have: runs of records back to back, some
// cut short or without a closing mark, stretches of section data, and the
// bytes that begin a header or mark a record scattered among them. The pass
// hands whole stretches past the locator and the editor; the result is still
// what the byte-by-byte rules give.
TEST(ConversionPass, LongUnitsSectionsMatchByteByByteRules) {
    std::mt19937 random(4242);
    for (int round = 0; round < 60; ++round) {
        const MapLayout layout = round % 2 ? MapLayout::Layout13 : MapLayout::Layout10;
        const MapStamp stamp = round % 3 ? MapStamp{0, 0, 0, 0} : MapStamp{0x80, 0x07, 0x00, 0x07};
        const LevelMode mode = round % 4 < 2 ? LevelMode::Raise : LevelMode::Lower;
        Bytes input = fixture::fileHeader(layout, stamp);
        const Bytes before = fixture::layerData(layout, static_cast<Byte>(1 + round % 3), random() % 5000, round);
        input.insert(input.end(), before.begin(), before.end());
        const Bytes six = randomHeader(random, layout, stamp, kUnitsSection);
        input.insert(input.end(), six.begin(), six.end());
        while (input.size() < 40000) {
            Bytes piece;
            switch (random() % 8) {
                case 0: case 1: case 2: {
                    std::vector<fixture::Unit> units(1 + random() % 60);
                    for (fixture::Unit& unit : units) {
                        // Kinds of every sort the templates table has, one it does
                        // not know; monsters, humans and NPCs.
                        constexpr std::uint16_t kKinds[] = {64, 69, 85, 26, 99, 100, 108, 0x0311};
                        constexpr Byte kFlags[] = {0x00, 0x00, 0x00, 0x10, 0x14, 0x80};
                        unit.type = kKinds[random() % std::size(kKinds)];
                        unit.flags = kFlags[random() % std::size(kFlags)];
                        unit.level = static_cast<Byte>(random() % 8);
                        unit.serverId = random() % 4 ? 0x0200u | static_cast<Byte>(random()) : static_cast<std::uint32_t>(random());
                        unit.fixed = static_cast<Byte>(random() % 13);
                        unit.closingMark = random() % 8 != 0;
                        unit.x = static_cast<Byte>(random() % 16);  // 7 puts a header start right after a mark
                        unit.y = static_cast<Byte>(random());
                        unit.fraction = static_cast<Byte>(1 + random() % 16);
                        unit.sack = static_cast<Byte>(random() % 4 ? 0 : random() % 8);
                        unit.viewAngle = static_cast<Byte>(random() % 16);
                    }
                    piece = fixture::unitRecords(layout, units);
                    if (random() % 3 == 0) {
                        // Records whose last byte is a mark, so that a record
                        // followed one byte short or long goes astray.
                        const std::size_t size = layout == MapLayout::Layout13 ? 48 : 70;
                        for (std::size_t end = size; end <= piece.size(); end += size) piece[end - 1] = 0x80;
                    }
                    break;
                }
                case 3:
                    piece = fixture::unitRecords(layout, {fixture::Unit{static_cast<Byte>(1 + random() % 4)}});
                    piece.resize(random() % piece.size());
                    break;
                case 4:
                    piece = fixture::layerData(layout, static_cast<Byte>(1 + random() % 9), random() % 3000, random());
                    break;
                case 5: piece = randomHeader(random, layout, stamp); break;
                default: {
                    constexpr Byte kTelling[] = {0x07, 0x80, 0x00, 0x06, 0x14};
                    piece.resize(random() % 40);
                    for (Byte& b : piece) b = random() % 2 ? kTelling[random() % 5] : static_cast<Byte>(random());
                }
            }
            input.insert(input.end(), piece.begin(), piece.end());
        }
        expectByteByByteResult(input, {layout, stamp}, mode, round % 5 == 0 ? kPassBlocks : blocksOf(1 + random() % 5000));
        if (::testing::Test::HasFailure()) FAIL() << "round " << round;
    }
}

// Units of every level, each record's fields holding the bytes that begin a
// header or mark a record.
std::vector<fixture::Unit> unitsOfEveryLevel(std::size_t count) {
    std::vector<fixture::Unit> units(count);
    for (std::size_t i = 0; i < count; ++i) {
        units[i].level = static_cast<Byte>(1 + i % 4);
        units[i].serverId = 0x0200u | static_cast<Byte>(0xFE + i);
        units[i].type = i % 3 ? 64 : 0x0311;
        units[i].flags = i % 7 == 3 ? 0x10 : 0x00;
        units[i].fixed = static_cast<Byte>(i % 3 ? 0x0A : 0);
        units[i].closingMark = i % 5 != 4;
        units[i].x = i % 2 ? 0x07 : 0x80;
    }
    return units;
}

// Records of the layout's size with their marks at 0 and 4 (and 42 in layout
// 13), levels 1 to 4 at 10 and no zero byte.
Bytes markedRecords(MapLayout layout, std::size_t count) {
    const std::size_t size = layout == MapLayout::Layout13 ? 48 : 70;
    Bytes records;
    for (std::size_t i = 0; i < count; ++i) {
        Bytes record(size, 0x11);
        record[0] = record[4] = 0x80;
        record[10] = static_cast<Byte>(1 + i % 4);
        if (layout == MapLayout::Layout13) record[42] = 0x80;
        records.insert(records.end(), record.begin(), record.end());
    }
    return records;
}

// A units section between its two headers, then bytes that look like records:
// whole unit records, and marked records each of whose bytes follows a
// header's first fixed byte. Such a byte comes while a header may be under
// way, so the pass takes it alone, as the bytes of a window are taken.
Bytes unitsSectionAndAfter(MapLayout layout, const MapStamp& stamp, std::size_t padding) {
    Bytes input = fixture::fileHeader(layout, stamp);
    input.insert(input.end(), padding, 0x11);
    const std::uint32_t firstWord = layout == MapLayout::Layout13 ? fixture::kLayout13FirstWord : 5;
    for (const Bytes& piece : {fixture::sectionHeader(stamp, kUnitsSection, 200, firstWord),
                               fixture::unitRecords(layout, unitsOfEveryLevel(5)),
                               fixture::sectionHeader(stamp, kUnitsSection + 1, 200, firstWord),
                               fixture::unitRecords(layout, unitsOfEveryLevel(9))}) {
        input.insert(input.end(), piece.begin(), piece.end());
    }
    const Byte firstFixedByte = layout == MapLayout::Layout13 ? 0x07 : 0x14;
    for (Byte b : markedRecords(layout, 6)) input.insert(input.end(), {firstFixedByte, b});
    return input;
}

// The block grows after the first bytes: with the headers and records moved
// one byte at a time over a whole grown block, a block boundary falls at every
// position of each, and the result is still what the byte-by-byte rules give.
TEST(ConversionPass, GrownBlocksMayEndAtAnyByteOfAHeaderOrRecord) {
    constexpr PassBlocks kSmallGrowingBlocks{64, 117, 300};
    for (MapLayout layout : {MapLayout::Layout13, MapLayout::Layout10}) {
        for (std::size_t shift = 0; shift < kSmallGrowingBlocks.grown; ++shift) {
            const Bytes input = unitsSectionAndAfter(layout, {0x80, 0x07, 0x00, 0x06}, 300 + shift);
            expectByteByByteResult(input, {layout, {0x80, 0x07, 0x00, 0x06}}, LevelMode::Raise, kSmallGrowingBlocks);
            if (::testing::Test::HasFailure()) FAIL() << "shift " << shift;
        }
    }
}

// Bytes after the units section that look like records (pairs of 0x80 four
// apart, levels 1 to 4) are copied as they are, in blocks of any size.
TEST(ConversionPass, NothingAfterTheUnitsSectionReachesTheRecordEditor) {
    for (MapLayout layout : {MapLayout::Layout13, MapLayout::Layout10}) {
        for (const MapStamp& stamp : {MapStamp{0, 0, 0, 0}, MapStamp{0x80, 0x07, 0x00, 0x06}}) {
            const Bytes input = unitsSectionAndAfter(layout, stamp, 10);
            // The rules themselves close the window after the five records.
            ASSERT_EQ(referencePass(input, {layout, stamp}, LevelMode::Raise).echo,
                      fixture::echoFor(layout, unitsOfEveryLevel(5), LevelMode::Raise));
            for (std::size_t size = 1; size <= input.size() + 1; ++size) {
                expectByteByByteResult(input, {layout, stamp}, LevelMode::Raise, blocksOf(size));
                if (::testing::Test::HasFailure()) FAIL() << "block of " << size;
            }
        }
    }
}

}  // namespace
}  // namespace kovastep
