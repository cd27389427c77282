#include "map/unit_record_editor.h"

#include <gtest/gtest.h>

#include "memory_streams.h"

namespace kovastep {
namespace {

using Bytes = std::vector<Byte>;

struct Record13 {
    Byte level;
    std::uint32_t serverId = 0x0000025C;
    Byte fixed = 0x05;
    Byte closing = 0x80;
    std::uint16_t kind = 0x0311;  // a kind the templates do not know
    Byte flags = 0x00;            // a monster's
};

// A 48-byte record: marks at 0 and 4, kind at 8, level at 10, flags at 12,
// server id at 20 to 23, fixed byte at 32, closing mark at 42; the other
// bytes are plain data.
Bytes record13(const Record13& r) {
    Bytes bytes(48, 0x11);
    bytes[0] = bytes[4] = 0x80;
    bytes[8] = static_cast<Byte>(r.kind);
    bytes[9] = static_cast<Byte>(r.kind >> 8);
    bytes[10] = r.level;
    bytes[12] = r.flags;
    for (int i = 0; i < 4; ++i) bytes[20 + i] = static_cast<Byte>(r.serverId >> (8 * i));
    bytes[32] = r.fixed;
    bytes[42] = r.closing;
    return bytes;
}

// A monster of a kind of the templates table.
Record13 monster(std::uint16_t kind, Byte level, std::uint32_t serverId, Byte fixed = 0x05) {
    return {level, serverId, fixed, 0x80, kind};
}

Record13 human(Byte face, Byte flags, std::uint32_t serverId) { return {face, serverId, 0x05, 0x80, 14, flags}; }

// A 70-byte record; bytes 12, 20 and 32 are data like any other.
Bytes record10(Byte level) {
    Bytes bytes(70, 0x11);
    bytes[0] = bytes[4] = 0x80;
    bytes[10] = level;
    bytes[12] = 0x10;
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
    std::string moves;  // a monster each: m moved, = at the limit, N kept for want of a level-N template
};

class UnitRecordEditorTest : public ::testing::TestWithParam<EditorCase> {};

// Tells, as the echo does, each monster's level and each missing closing
// mark; a monster kept for want of a template shows the level it sought.
class ObservedEcho final : public LevelObserver {
public:
    void monster(Byte before, Byte after, Byte sought, MonsterMove move) override {
        text += std::to_string(after) + " ";
        switch (move) {
            case MonsterMove::Moved: moves += after != before && sought == after ? "m" : "?"; break;
            case MonsterMove::AtLimit: moves += after == before && sought == before ? "=" : "?"; break;
            case MonsterMove::NoTemplate: moves += after == before && sought != before ? std::to_string(sought) : "?"; break;
        }
    }
    void closingMarkMissing() override { text += "+"; }
    std::string text;
    std::string moves;
};

// The observer is told what the echo shows, in the same order. The bytes go
// through one at a time, with the held ones still in place before them.
TEST_P(UnitRecordEditorTest, EditsRecordsAndEchoes) {
    const EditorCase& c = GetParam();
    testing::StringEcho echo;
    ObservedEcho observed;
    UnitRecordEditor editor(c.layout, c.mode, echo, &observed);
    Bytes output = c.input;
    for (std::size_t i = 0; i < output.size(); ++i) {
        // Only a monster level waits, and for its flags alone.
        ASSERT_LE(editor.held(), i);
        ASSERT_LE(editor.held(), kHeldBytes);
        editor.edit(output, i);
    }
    EXPECT_EQ(output, c.expected);
    EXPECT_EQ(echo.text(), c.echo);
    EXPECT_EQ(observed.text, c.echo);
    EXPECT_EQ(observed.moves, c.moves);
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
// record begin at its offset 43: a monster of a kind the templates do not
// know, its server id's low byte 0x11.
Bytes missingMarkThenRecordAt43(Byte secondLevel) {
    Bytes bytes(43 + 48, 0x11);
    const Bytes first = record13({1, 0x5C, 0x05, 0x12});
    std::copy(first.begin(), first.end(), bytes.begin());
    bytes[43] = bytes[47] = 0x80;
    bytes[43 + 10] = secondLevel;
    bytes[43 + 12] = 0x00;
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
        // Kinds the templates do not know: the server id moves by one with the level.
        {"RaiseEveryLevel13", L13, Raise,
         cat({record13({1, 0x25C}), record13({2, 0x25D}), record13({3, 0x25E}), record13({4, 0x25F})}),
         cat({record13({2, 0x25D, 0x0A}), record13({3, 0x25E, 0x0A}), record13({4, 0x25F, 0x0A}),
              record13({4, 0x25F, 0x0A})}),
         "2 3 4 4 ", "mmm="},
        {"LowerOneAndTwo13", L13, Lower, cat({record13({1, 0x25C}), record13({2, 0x25D})}),
         cat({record13({1, 0x25C, 0x0A}), record13({1, 0x25C, 0x0A})}), "1 1 ", "=m"},
        {"NonMonstersLeftAlone13", L13, Raise,
         cat({record13({0, 0x220}), record13({5, 0x221}), record13({0xFF, 0x222})}),
         cat({record13({0, 0x220, 0x0A}), record13({5, 0x221, 0x0A}), record13({0xFF, 0x222, 0x0A})}), "", ""},
        {"NonMonsterAfterMonster13", L13, Lower, cat({record13({3, 0x240}), record13({6, 0x250})}),
         cat({record13({2, 0x23F, 0x0A}), record13({6, 0x250, 0x0A})}), "2 ", "m"},
        // The server id is a number: a byte that wraps carries into the next.
        {"ServerIdCarriesUp", L13, Raise, cat({record13({2, 0x02FF}), record13({1, 0xFFFFFFFF})}),
         cat({record13({3, 0x0300, 0x0A}), record13({2, 0x00000000, 0x0A})}), "3 2 ", "mm"},
        {"ServerIdBorrowsDown", L13, Lower, cat({record13({2, 0x0300}), record13({3, 0x00010000})}),
         cat({record13({1, 0x02FF, 0x0A}), record13({2, 0x0000FFFF, 0x0A})}), "1 2 ", "mm"},
        // Humans and NPCs keep every byte, their face, id and angle.
        {"HumansKeepEveryByteUp", L13, Raise,
         cat({record13(human(0, 0x10, 2105)), record13(human(1, 0x14, 2105)), record13(human(2, 0x10, 2101)),
              record13(human(3, 0x14, 2105)), record13(human(4, 0x10, 0x02FF))}),
         cat({record13(human(0, 0x10, 2105)), record13(human(1, 0x14, 2105)), record13(human(2, 0x10, 2101)),
              record13(human(3, 0x14, 2105)), record13(human(4, 0x10, 0x02FF))}),
         "", ""},
        {"HumansKeepEveryByteDown", L13, Lower,
         cat({record13(human(2, 0x14, 2101)), record13(monster(64, 2, 601)), record13(human(1, 0xFF, 0x0300))}),
         cat({record13(human(2, 0x14, 2101)), record13(monster(64, 1, 600, 0x0A)), record13(human(1, 0xFF, 0x0300))}),
         "1 ", "m"},
        // Kinds of the templates table go onto their own template.
        {"KindInARowUp", L13, Raise,
         cat({record13(monster(64, 1, 600)), record13(monster(69, 1, 628)), record13(monster(106, 3, 717)),
              record13(monster(64, 3, 999))}),
         cat({record13(monster(64, 2, 601, 0x0A)), record13(monster(69, 2, 629, 0x0A)),
              record13(monster(106, 4, 718, 0x0A)), record13(monster(64, 4, 603, 0x0A))}),
         "2 2 4 4 ", "mmmm"},
        {"OneTemplateEachWay", L13, Raise, cat({record13(monster(85, 1, 660)), record13(monster(98, 1, 673))}),
         cat({record13(monster(85, 2, 815, 0x0A)), record13(monster(98, 2, 819, 0x0A))}), "2 2 ", "mm"},
        {"OneTemplateDown", L13, Lower, record13(monster(85, 2, 815)), record13(monster(85, 1, 660, 0x0A)), "1 ", "m"},
        // No template, or several, at the next level: kept as it is.
        {"NoTemplateUpIsKept", L13, Raise,
         cat({record13(monster(85, 2, 815)), record13(monster(26, 1, 999)), record13(monster(99, 1, 692)),
              record13(monster(100, 3, 683)), record13(monster(108, 2, 2378))}),
         cat({record13(monster(85, 2, 815, 0x0A)), record13(monster(26, 1, 999, 0x0A)),
              record13(monster(99, 1, 692, 0x0A)), record13(monster(100, 3, 683, 0x0A)),
              record13(monster(108, 2, 2378, 0x0A))}),
         "2 1 1 3 2 ", "32243"},
        {"NoTemplateDownIsKept", L13, Lower, cat({record13(monster(99, 3, 696)), record13(monster(100, 2, 682))}),
         cat({record13(monster(99, 3, 696, 0x0A)), record13(monster(100, 2, 682, 0x0A))}), "3 2 ", "21"},
        {"LinkedByteWrapsDown", L13, Lower, record13({2, 0x100}), record13({1, 0xFF, 0x0A}), "1 ", "m"},
        {"FixedByteEvenAtLevelZero", L13, Raise, record13({0, 0x25C, 0x00}), record13({0, 0x25C, 0x0A}), "", ""},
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
         "2 +4 ", "mm"},
        {"SecondMarkMissing", L13, Raise, abandonedRecord(),
         [] {
             Bytes bytes(5, 0x00);
             bytes[0] = 0x80;
             const Bytes next = record13({3, 0x25D, 0x0A});
             bytes.insert(bytes.end(), next.begin(), next.end());
             return bytes;
         }(),
         "3 ", "m"},
        {"RecordsFoundAfterGap", L13, Raise, cat({Bytes{0x00, 0x11, 0x07}, record13({1})}),
         cat({Bytes{0x00, 0x11, 0x07}, record13({2, 0x25D, 0x0A})}), "2 ", "m"},
        // Cut off before its flags, a record keeps its level; after them, not.
        {"CutOffAtItsLevel", L13, Raise, prefix(record13({1}), 11), prefix(record13({1}), 11), "", ""},
        {"CutOffBeforeItsFlags", L13, Raise, prefix(record13({1}), 12), prefix(record13({1}), 12), "", ""},
        {"CutOffAfterItsFlags", L13, Raise, prefix(record13({1}), 13), prefix(record13({2}), 13), "2 ", "m"},
        {"CutOffInItsId", L13, Raise, prefix(record13({1, 0x02FF}), 21), prefix(record13({2, 0x0300}), 21), "2 ", "m"},
        {"BackToBackAfterMarkAtLastByte13", L13, Raise, cat({endingInMark(record13({1})), record13({2})}),
         cat({endingInMark(record13({2, 0x25D, 0x0A})), record13({3, 0x25D, 0x0A})}), "2 3 ", "mm"},
        {"BackToBackAfterMarkAtLastByte10", L10, Lower, cat({endingInMark(record10(3)), record10(2)}),
         cat({endingInMark(record10(2)), record10(1)}), "2 1 ", "mm"},
        // The first game's records: the level alone, whatever the flags hold.
        {"RaiseEveryLevel10", L10, Raise, cat({record10(1), record10(2), record10(3), record10(4), record10(0)}),
         cat({record10(2), record10(3), record10(4), record10(4), record10(0)}), "2 3 4 4 ", "mmm="},
        {"LowerEveryLevel10", L10, Lower, cat({record10(1), record10(2), record10(3), record10(4), record10(7)}),
         cat({record10(1), record10(1), record10(2), record10(3), record10(7)}), "1 1 2 3 ", "=mmm"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovastep
