#include "map/unit_record_editor.h"

#include <gtest/gtest.h>

#include "memory_streams.h"

namespace kovastep {
namespace {

using Bytes = std::vector<Byte>;

struct Record13 {
    Byte level;
    Byte serverIdLow = 0x5C;
    Byte fixed = 0x05;
    Byte closing = 0x80;
};

// A 48-byte record: marks at 0 and 4, level at 10, server id's low byte at 20, fixed
// byte at 32, closing mark at 42; the other bytes are plain data.
Bytes record13(const Record13& r) {
    Bytes bytes(48, 0x11);
    bytes[0] = bytes[4] = 0x80;
    bytes[10] = r.level;
    bytes[20] = r.serverIdLow;
    bytes[32] = r.fixed;
    bytes[42] = r.closing;
    return bytes;
}

// A 70-byte record; bytes 20 and 32 are data like any other.
Bytes record10(Byte level) {
    Bytes bytes(70, 0x11);
    bytes[0] = bytes[4] = 0x80;
    bytes[10] = level;
    bytes[20] = 0x5C;
    bytes[32] = 0x05;
    return bytes;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes prefix(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

struct EditorCase {
    const char* name;
    MapLayout layout;
    LevelMode mode;
    Bytes input;
    Bytes expected;
    std::string echo;
};

class UnitRecordEditorTest : public ::testing::TestWithParam<EditorCase> {};

// Tells, as the echo does, each new level and each missing closing mark.
class ObservedEcho final : public LevelObserver {
public:
    void level(Byte, Byte after) override { text += std::to_string(after) + " "; }
    void closingMarkMissing() override { text += "+"; }
    std::string text;
};

// The observer is told what the echo shows, in the same order.
TEST_P(UnitRecordEditorTest, EditsRecordsAndEchoes) {
    const EditorCase& c = GetParam();
    testing::StringEcho echo;
    ObservedEcho observed;
    UnitRecordEditor editor(c.layout, c.mode, echo, &observed);
    Bytes output;
    for (Byte b : c.input) output.push_back(editor.edit(b));
    EXPECT_EQ(output, c.expected);
    EXPECT_EQ(echo.text(), c.echo);
    EXPECT_EQ(observed.text, c.echo);
}

constexpr auto L13 = MapLayout::Layout13;
constexpr auto L10 = MapLayout::Layout10;
constexpr auto Raise = LevelMode::Raise;
constexpr auto Lower = LevelMode::Lower;

// A record whose last byte is a mark: only a follower that counts the
// record's whole size takes the byte after it as the next first mark.
Bytes endingInMark(Bytes record) {
    record.back() = 0x80;
    return record;
}

// A record whose closing mark is missing, followed by bytes that make a new
// record begin at its offset 43.
Bytes missingMarkThenRecordAt43(Byte secondLevel) {
    Bytes bytes(43 + 48, 0x11);
    const Bytes first = record13({1, 0x5C, 0x05, 0x12});
    std::copy(first.begin(), first.end(), bytes.begin());
    bytes[43] = bytes[47] = 0x80;
    bytes[43 + 10] = secondLevel;
    bytes[43 + 42] = 0x80;
    return bytes;
}

Bytes abandonedRecord() {
    // Mark at 0 without the second one: the record is dropped at byte 4 and
    // byte 5 begins a new one.
    Bytes bytes(5, 0x00);
    bytes[0] = 0x80;
    const Bytes next = record13({2});
    bytes.insert(bytes.end(), next.begin(), next.end());
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Records, UnitRecordEditorTest,
    ::testing::ValuesIn(std::vector<EditorCase>{
        {"RaiseEveryLevel13", L13, Raise,
         cat({record13({1, 0x5C}), record13({2, 0x5D}), record13({3, 0x5E}), record13({4, 0x5F})}),
         cat({record13({2, 0x5D, 0x0A}), record13({3, 0x5E, 0x0A}), record13({4, 0x5F, 0x0A}),
              record13({4, 0x5F, 0x0A})}),
         "2 3 4 4 "},
        {"LowerOneAndTwo13", L13, Lower, cat({record13({1, 0x5C}), record13({2, 0x5D})}),
         cat({record13({1, 0x5C, 0x0A}), record13({1, 0x5C, 0x0A})}), "1 1 "},
        {"NonMonstersLeftAlone13", L13, Raise,
         cat({record13({0, 0x20}), record13({5, 0x21}), record13({0xFF, 0x22})}),
         cat({record13({0, 0x20, 0x0A}), record13({5, 0x21, 0x0A}), record13({0xFF, 0x22, 0x0A})}), ""},
        {"NonMonsterAfterMonster13", L13, Lower, cat({record13({3, 0x40}), record13({6, 0x50})}),
         cat({record13({2, 0x3F, 0x0A}), record13({6, 0x50, 0x0A})}), "2 "},
        {"LinkedByteWrapsUp", L13, Raise, record13({2, 0xFF}), record13({3, 0x00, 0x0A}), "3 "},
        {"LinkedByteWrapsDown", L13, Lower, record13({2, 0x00}), record13({1, 0xFF, 0x0A}), "1 "},
        {"FixedByteEvenAtLevelZero", L13, Raise, record13({0, 0x5C, 0x00}), record13({0, 0x5C, 0x0A}), ""},
        {"MissingClosingMark", L13, Raise, missingMarkThenRecordAt43(3),
         [] {
             Bytes bytes = missingMarkThenRecordAt43(4);
             bytes[10] = 2;
             bytes[20] = 0x5D;
             bytes[32] = 0x0A;
             bytes[43 + 20] = 0x12;  // 0x11 moved with the second record's level
             bytes[43 + 32] = 0x0A;
             return bytes;
         }(),
         "2 +4 "},
        {"SecondMarkMissing", L13, Raise, abandonedRecord(),
         [] {
             Bytes bytes(5, 0x00);
             bytes[0] = 0x80;
             const Bytes next = record13({3, 0x5D, 0x0A});
             bytes.insert(bytes.end(), next.begin(), next.end());
             return bytes;
         }(),
         "3 "},
        {"RecordsFoundAfterGap", L13, Raise, cat({Bytes{0x00, 0x11, 0x07}, record13({1})}),
         cat({Bytes{0x00, 0x11, 0x07}, record13({2, 0x5D, 0x0A})}), "2 "},
        {"CutOffRecord", L13, Raise, prefix(record13({1}), 25), prefix(record13({2, 0x5D}), 25), "2 "},
        {"BackToBackAfterMarkAtLastByte13", L13, Raise, cat({endingInMark(record13({1})), record13({2})}),
         cat({endingInMark(record13({2, 0x5D, 0x0A})), record13({3, 0x5D, 0x0A})}), "2 3 "},
        {"BackToBackAfterMarkAtLastByte10", L10, Lower, cat({endingInMark(record10(3)), record10(2)}),
         cat({endingInMark(record10(2)), record10(1)}), "2 1 "},
        {"RaiseEveryLevel10", L10, Raise, cat({record10(1), record10(2), record10(3), record10(4), record10(0)}),
         cat({record10(2), record10(3), record10(4), record10(4), record10(0)}), "2 3 4 4 "},
        {"LowerEveryLevel10", L10, Lower, cat({record10(1), record10(2), record10(3), record10(4), record10(7)}),
         cat({record10(1), record10(1), record10(2), record10(3), record10(7)}), "1 1 2 3 "},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovastep
