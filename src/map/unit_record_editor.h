// Follows the unit records inside the units window and rewrites the bytes
// that carry a monster's level. It sees one byte at a time, cannot look ahead
// or back, and knows a record only by its marks at fixed offsets.
#pragma once

#include "map/map_types.h"

namespace kovastep {

inline constexpr std::size_t kLayout10RecordSize = 70;
inline constexpr std::size_t kLayout13RecordSize = 48;

// Offsets within a unit record.
inline constexpr std::size_t kFirstMarkOffset = 0;
inline constexpr std::size_t kSecondMarkOffset = 4;
inline constexpr std::size_t kLevelOffset = 10;
// Layout 13 only: the low bytes of two 4-byte fields. The server id names a
// monster's type and level (604 at level 1, 605 at level 2), so its low byte
// moves with the level; the angle's low byte is always written as 0x0A. Both
// are what KovaStep wrote, and maps made with it hold them so.
inline constexpr std::size_t kServerIdLowOffset = 20;
inline constexpr std::size_t kAngleLowOffset = 32;
inline constexpr std::size_t kClosingMarkOffset = 42; // layout 13

inline constexpr Byte kRecordMark = 0x80;
inline constexpr Byte kAngleLowWritten = 0x0A;  // the angle's low byte, in every record
inline constexpr Byte kLowestLevel = 1;
inline constexpr Byte kHighestLevel = 4;

static_assert(kClosingMarkOffset < kLayout13RecordSize);
static_assert(kLevelOffset < kServerIdLowOffset && kServerIdLowOffset < kAngleLowOffset);

// Told each monster's level as read and as written, after its echo, and each
// record found without its closing mark, the echo's "+".
class LevelObserver {
public:
    virtual ~LevelObserver() = default;
    virtual void level(Byte before, Byte after) = 0;
    virtual void closingMarkMissing() = 0;
};

// The part a record byte plays; Data bytes are copied as read.
enum class RecordByte : Byte { Data, Mark, Level, ServerIdLow, AngleLow, ClosingMark };

class UnitRecordEditor {
public:
    UnitRecordEditor(MapLayout layout, LevelMode mode, EchoSink& echo, LevelObserver* observer = nullptr);

    // Takes one byte read inside the units window; returns the byte to write.
    Byte edit(Byte value);

    // Takes the leading bytes of `bytes` that edit() would return unchanged
    // and that would change nothing but its place in the record: the rest of
    // a stretch of data bytes or, while searching, the bytes before the next
    // record mark. Returns how many it took; they need no edit() call.
    std::size_t passOver(std::span<const Byte> bytes);

private:
    Byte applyLevelRule(Byte level);

    std::span<const RecordByte> roles_;
    std::span<const Byte> dataRun_;  // data bytes from each offset to the next other role or the record's end
    LevelMode mode_;
    EchoSink& echo_;
    LevelObserver* observer_;
    std::size_t position_ = 0;  // offset in a record of the next byte; 0 while searching
    int levelStep_ = 0;         // how the level rule moved this record's level: -1, 0 or +1
};

}  // namespace kovastep
