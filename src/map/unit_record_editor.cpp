#include "map/unit_record_editor.h"

#include <algorithm>
#include <array>

namespace kovastep {

namespace {

using Roles = std::span<const RecordByte>;

// What each offset of a unit record holds, as far as the editor cares.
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
    roles[kLevelOffset] = RecordByte::Level;
    roles[kServerIdLowOffset] = RecordByte::ServerIdLow;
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

}  // namespace

UnitRecordEditor::UnitRecordEditor(MapLayout layout, LevelMode mode, EchoSink& echo, LevelObserver* observer)
    : roles_(layout == MapLayout::Layout10 ? Roles(kLayout10Roles) : Roles(kLayout13Roles)),
      dataRun_(layout == MapLayout::Layout10 ? std::span<const Byte>(kLayout10DataRuns)
                                             : std::span<const Byte>(kLayout13DataRuns)),
      mode_(mode),
      echo_(echo),
      observer_(observer) {}

std::size_t UnitRecordEditor::passOver(std::span<const Byte> bytes) {
    if (position_ == kFirstMarkOffset) {
        // Anything but a mark leaves the search where it is.
        return offsetOfFirst(bytes, kRecordMark);
    }
    const std::size_t count = std::min<std::size_t>(dataRun_[position_], bytes.size());
    position_ += count;
    if (position_ == roles_.size()) position_ = 0;
    return count;
}

// Monsters have levels 1 to 4; any other level byte belongs to a unit the
// tool leaves alone. Every monster's resulting level is echoed, changed or not.
Byte UnitRecordEditor::applyLevelRule(Byte level) {
    levelStep_ = 0;
    if (level < kLowestLevel || level > kHighestLevel) {
        return level;
    }
    if (mode_ == LevelMode::Raise && level < kHighestLevel) {
        levelStep_ = +1;
    } else if (mode_ == LevelMode::Lower && level > kLowestLevel) {
        levelStep_ = -1;
    }
    const Byte result = static_cast<Byte>(level + levelStep_);
    const std::array<char, 2> text = {static_cast<char>('0' + result), ' '};
    echo_.echo(std::string_view(text.data(), text.size()));
    if (observer_) observer_->level(level, result);
    return result;
}

Byte UnitRecordEditor::edit(Byte value) {
    Byte result = value;
    std::size_t next = position_ + 1 == roles_.size() ? 0 : position_ + 1;
    switch (roles_[position_]) {
        case RecordByte::Data: break;
        case RecordByte::Mark:
            // A missing mark drops the record; the next byte is tried as a first mark.
            if (value != kRecordMark) next = 0;
            break;
        case RecordByte::Level: result = applyLevelRule(value); break;
        case RecordByte::ServerIdLow:
            // The byte's own wrap-around: 0xFF up gives 0x00, 0x00 down gives 0xFF.
            result = static_cast<Byte>(value + levelStep_);
            break;
        case RecordByte::AngleLow: result = kAngleLowWritten; break;
        case RecordByte::ClosingMark:
            if (value != kRecordMark) {
                echo_.echo("+");
                if (observer_) observer_->closingMarkMissing();
                next = 0;
            }
            break;
    }
    position_ = next;
    return result;
}

}  // namespace kovastep
