// Follows the unit records inside the units window and rewrites the bytes
// that carry a monster's level. It sees the window's bytes in file order and
// knows a record only by its marks at fixed offsets. In the second game's
// records a unit's flags come two bytes after its level: the level byte's
// fate waits for them, and the caller keeps that byte and the one after it
// unwritten until then (held()).
#pragma once

#include <optional>

#include "map/map_types.h"
#include "map/monster_templates.h"

namespace kovastep {

inline constexpr std::size_t kLayout10RecordSize = 70;
inline constexpr std::size_t kLayout13RecordSize = 48;

// Offsets within a unit record.
inline constexpr std::size_t kFirstMarkOffset = 0;
inline constexpr std::size_t kSecondMarkOffset = 4;
inline constexpr std::size_t kKindOffset = 8;  // layout 13: the type, 2 bytes
inline constexpr std::size_t kKindSize = 2;
inline constexpr std::size_t kLevelOffset = 10;
// Layout 13 only. Bit 0x10 of the flags' first byte marks a human unit or an
// NPC, whose byte at offset 10 is a face, not a level.
inline constexpr std::size_t kFlagsOffset = 12;
inline constexpr Byte kHumanFlag = 0x10;
// The server id, 4 little-endian bytes, names the game's template of the
// unit: what it is and how strong. A monster moved a level is moved onto its
// kind's template at that level.
inline constexpr std::size_t kServerIdOffset = 20;
inline constexpr std::size_t kServerIdSize = 4;
// The angle's low byte is written as 0x0A in every record but a human's:
// KovaStep wrote it so, and maps made with it hold it so.
inline constexpr std::size_t kAngleLowOffset = 32;
inline constexpr std::size_t kClosingMarkOffset = 42;  // layout 13

inline constexpr Byte kRecordMark = 0x80;
inline constexpr Byte kAngleLowWritten = 0x0A;
inline constexpr Byte kLowestLevel = 1;
inline constexpr Byte kHighestLevel = 4;

// The most bytes a level byte's fate keeps waiting: the level byte itself and
// the byte between it and the flags.
inline constexpr std::size_t kHeldBytes = kFlagsOffset - kLevelOffset;

static_assert(kClosingMarkOffset < kLayout13RecordSize);
static_assert(kKindOffset + kKindSize == kLevelOffset);
static_assert(kLevelOffset < kFlagsOffset && kFlagsOffset < kServerIdOffset);
static_assert(kServerIdOffset + kServerIdSize <= kAngleLowOffset);
static_assert(sizeof(ServerId) == kServerIdSize);

// What became of a monster.
enum class MonsterMove {
    Moved,       // one level up or down, onto its own kind's template
    AtLimit,     // at level 4 for a raise, 1 for a lower
    NoTemplate,  // kept: its kind has no one known template at the next level
};

// Told of each monster after its echo, and of each record found without its
// closing mark, the echo's "+". Human units and NPCs are never told.
class LevelObserver {
public:
    virtual ~LevelObserver() = default;
    // `sought` is the level the rule would have given: with NoTemplate, the
    // level of which the kind has no one known template.
    virtual void monster(Byte levelRead, Byte levelWritten, Byte sought, MonsterMove move) = 0;
    virtual void closingMarkMissing() = 0;
};

// The part a record byte plays; Data bytes are copied as read.
enum class RecordByte : Byte { Data, Mark, Kind, Level, HeldLevel, Flags, ServerId, AngleLow, ClosingMark };

class UnitRecordEditor {
public:
    UnitRecordEditor(MapLayout layout, LevelMode mode, EchoSink& echo, LevelObserver* observer = nullptr);

    // Takes bytes[at], read inside the units window, and leaves in its place
    // the byte to write. At a record's flags byte it may also rewrite the
    // held() bytes before it, which must be in `bytes` and not yet written.
    void edit(std::span<Byte> bytes, std::size_t at);

    // How many bytes before the next one wait for the flags byte to come: 0
    // to kHeldBytes. When it never comes (the window closes or the map ends
    // first), they stay as read.
    std::size_t held() const { return levelHeld_ ? position_ - kLevelOffset : 0; }

    // Takes the leading bytes of `bytes` that edit() would leave unchanged
    // and that would change nothing but its place in the record: the rest of
    // a stretch of data bytes or, while searching, the bytes before the next
    // record mark. Returns how many it took; they need no edit() call.
    std::size_t passOver(std::span<const Byte> bytes);

private:
    void beginRecord();
    // The level rule and the templates, for a monster at `level`: what the
    // level byte becomes, and how the server id goes with it.
    Byte moveMonster(Byte level);
    Byte serverIdByte(Byte value);

    std::span<const RecordByte> roles_;
    std::span<const Byte> dataRun_;  // data bytes from each offset to the next other role or the record's end
    MapLayout layout_;
    LevelMode mode_;
    EchoSink& echo_;
    LevelObserver* observer_;
    std::size_t position_ = 0;  // offset in a record of the next byte; 0 while searching

    // The record being followed.
    MonsterKind kind_ = 0;
    bool levelHeld_ = false;      // its level byte waits for the flags
    bool human_ = false;
    int serverIdStep_ = 0;        // -1 or +1 while the id moves by one, carried to the next byte
    std::optional<ServerId> newServerId_;  // the template's id, when the monster moved onto one
};

}  // namespace kovastep
