#include "map/unit_record_editor.h"

#include <array>

namespace kovastep {

UnitRecordEditor::UnitRecordEditor(MapLayout layout, LevelMode mode, EchoSink& echo)
    : layout_(layout), mode_(mode), echo_(echo) {}

Byte UnitRecordEditor::edit(Byte value) {
    return layout_ == MapLayout::Layout10 ? editLayout10(value) : editLayout13(value);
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
    return result;
}

Byte UnitRecordEditor::editLayout10(Byte value) {
    Byte result = value;
    std::size_t next = position_ + 1;
    switch (position_) {
        case kFirstMarkOffset:
        case kSecondMarkOffset:
            if (value != kRecordMark) next = 0;
            break;
        case kLevelOffset: result = applyLevelRule(value); break;
        case kLayout10RecordSize - 1: next = 0; break;
        default: break;
    }
    position_ = next;
    return result;
}

Byte UnitRecordEditor::editLayout13(Byte value) {
    Byte result = value;
    std::size_t next = position_ + 1;
    switch (position_) {
        case kFirstMarkOffset:
        case kSecondMarkOffset:
            if (value != kRecordMark) next = 0;
            break;
        case kLevelOffset: result = applyLevelRule(value); break;
        case kLinkedOffset:
            // The byte's own wrap-around: 0xFF up gives 0x00, 0x00 down gives 0xFF.
            result = static_cast<Byte>(value + levelStep_);
            break;
        case kFixedOffset: result = kFixedValue; break;
        case kClosingMarkOffset:
            if (value != kRecordMark) {
                echo_.echo("+");
                next = 0;
            }
            break;
        case kLayout13RecordSize - 1: next = 0; break;
        default: break;
    }
    position_ = next;
    return result;
}

}  // namespace kovastep
