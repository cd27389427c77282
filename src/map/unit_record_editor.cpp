#include "map/unit_record_editor.h"

#include <algorithm>
#include <array>

namespace kovastep {

namespace {

using Roles = std::span<const RecordByte>;

// What each offset of a unit record holds, as far as the editor cares. The
// first game's records are converted by their level alone.
constexpr auto kLayout10Roles = [] {
    std::array<RecordByte, kLayout10RecordSize> roles{};
    roles[kFirstMarkOffset] = RecordByte::Mark;
    roles[kSecondMarkOffset] = RecordByte::Mark;
    roles[kLevelOffset] = RecordByte::Level;
    return roles;
}();

constexpr auto kLayout13Roles = [] {
    std::array<RecordByte, kLayout13RecordSize> roles{};
    roles[kFirstMarkOffset] = RecordByte::Mark;
    roles[kSecondMarkOffset] = RecordByte::Mark;
    for (std::size_t i = 0; i < kKindSize; ++i) roles[kKindOffset + i] = RecordByte::Kind;
    roles[kLevelOffset] = RecordByte::HeldLevel;
    roles[kFlagsOffset] = RecordByte::Flags;
    for (std::size_t i = 0; i < kServerIdSize; ++i) roles[kServerIdOffset + i] = RecordByte::ServerId;
    roles[kAngleLowOffset] = RecordByte::AngleLow;
    roles[kClosingMarkOffset] = RecordByte::ClosingMark;
    return roles;
}();

template <std::size_t Size>
constexpr std::array<Byte, Size> dataRuns(const std::array<RecordByte, Size>& roles) {
    static_assert(Size <= 0xFF);
    std::array<Byte, Size> runs{};
    Byte run = 0;
    for (std::size_t offset = Size; offset-- > 0;) {
        run = roles[offset] == RecordByte::Data ? static_cast<Byte>(run + 1) : 0;
        runs[offset] = run;
    }
    return runs;
}

constexpr auto kLayout10DataRuns = dataRuns(kLayout10Roles);
constexpr auto kLayout13DataRuns = dataRuns(kLayout13Roles);

// Searching for a record means waiting for its first mark at offset 0.
static_assert(kFirstMarkOffset == 0);
static_assert(kLayout10Roles[0] == RecordByte::Mark && kLayout13Roles[0] == RecordByte::Mark);
// The bytes a level holds back lie between it and the flags.
static_assert(kLayout13Roles[kLevelOffset + 1] == RecordByte::Data);

bool isMonsterLevel(Byte level) { return level >= kLowestLevel && level <= kHighestLevel; }

}  // namespace

UnitRecordEditor::UnitRecordEditor(MapLayout layout, LevelMode mode, EchoSink& echo, LevelObserver* observer)
    : roles_(layout == MapLayout::Layout10 ? Roles(kLayout10Roles) : Roles(kLayout13Roles)),
      dataRun_(layout == MapLayout::Layout10 ? std::span<const Byte>(kLayout10DataRuns)
                                             : std::span<const Byte>(kLayout13DataRuns)),
      layout_(layout),
      mode_(mode),
      echo_(echo),
      observer_(observer) {}

std::size_t UnitRecordEditor::passOver(std::span<const Byte> bytes) {
    if (position_ == kFirstMarkOffset) {
        // Anything but a mark leaves the search where it is.
        return offsetOfFirst(bytes, kRecordMark);
    }
    std::size_t taken = 0;
    while (taken < bytes.size()) {
        std::size_t run = dataRun_[position_];
        // A server id that does not move is data like any other.
        if (run == 0 && roles_[position_] == RecordByte::ServerId && !newServerId_ && serverIdStep_ == 0) run = 1;
        if (run == 0) break;
        run = std::min(run, bytes.size() - taken);
        taken += run;
        position_ += run;
        if (position_ == roles_.size()) {
            position_ = 0;
            break;
        }
    }
    return taken;
}

void UnitRecordEditor::beginRecord() {
    kind_ = 0;
    levelHeld_ = false;
    human_ = false;
    serverIdStep_ = 0;
    newServerId_.reset();
}

// The level rule: one step up or down within 1 to 4. In the second game's
// maps a monster goes onto its kind's template at the new level; where the
// templates do not say which that is, it stays as it is rather than become
// another monster. Every monster's resulting level is echoed.
Byte UnitRecordEditor::moveMonster(Byte level) {
    const bool raise = mode_ == LevelMode::Raise;
    const Byte sought = raise ? (level < kHighestLevel ? level + 1 : level) : (level > kLowestLevel ? level - 1 : level);
    MonsterMove move = MonsterMove::Moved;
    Byte written = sought;
    if (sought == level) {
        move = MonsterMove::AtLimit;
    } else if (layout_ == MapLayout::Layout13) {
        const TemplateAt at = monsterTemplate(kind_, sought);
        switch (at.answer) {
            case TemplateAnswer::One: newServerId_ = at.id; break;
            case TemplateAnswer::KindUnknown: serverIdStep_ = sought > level ? +1 : -1; break;
            case TemplateAnswer::NoneOrMany:
                move = MonsterMove::NoTemplate;
                written = level;
                break;
        }
    }
    const std::array<char, 2> text = {static_cast<char>('0' + written), ' '};
    echo_.echo(std::string_view(text.data(), text.size()));
    if (observer_) observer_->monster(level, written, sought, move);
    return written;
}

// A kind the templates do not know moves by one id, as a whole 4-byte number:
// a byte that wraps carries the step on to the next.
Byte UnitRecordEditor::serverIdByte(Byte value) {
    const std::size_t byteOfId = position_ - kServerIdOffset;
    if (newServerId_) return static_cast<Byte>(*newServerId_ >> (8 * byteOfId));
    if (serverIdStep_ == 0) return value;
    const bool wraps = serverIdStep_ > 0 ? value == 0xFF : value == 0x00;
    const Byte result = static_cast<Byte>(value + serverIdStep_);
    if (!wraps) serverIdStep_ = 0;
    return result;
}

void UnitRecordEditor::edit(std::span<Byte> bytes, std::size_t at) {
    Byte& value = bytes[at];
    std::size_t next = position_ + 1 == roles_.size() ? 0 : position_ + 1;
    switch (roles_[position_]) {
        case RecordByte::Data: break;
        case RecordByte::Mark:
            // A missing mark drops the record; the next byte is tried as a first mark.
            if (value != kRecordMark) {
                next = 0;
            } else if (position_ == kFirstMarkOffset) {
                beginRecord();
            }
            break;
        case RecordByte::Kind: kind_ |= static_cast<MonsterKind>(value << (8 * (position_ - kKindOffset))); break;
        case RecordByte::Level:
            if (isMonsterLevel(value)) value = moveMonster(value);
            break;
        case RecordByte::HeldLevel:
            // Only a level the rule may change needs to wait for the flags.
            levelHeld_ = isMonsterLevel(value);
            break;
        case RecordByte::Flags:
            human_ = (value & kHumanFlag) != 0;
            if (levelHeld_) {
                levelHeld_ = false;
                // A human's byte at offset 10 is a face: it keeps it.
                Byte& level = bytes[at - kHeldBytes];
                if (!human_) level = moveMonster(level);
            }
            break;
        case RecordByte::ServerId: value = serverIdByte(value); break;
        case RecordByte::AngleLow:
            if (!human_) value = kAngleLowWritten;
            break;
        case RecordByte::ClosingMark:
            if (value != kRecordMark) {
                echo_.echo("+");
                if (observer_) observer_->closingMarkMissing();
                next = 0;
            }
            break;
    }
    position_ = next;
}

}  // namespace kovastep
