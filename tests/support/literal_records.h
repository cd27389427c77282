// The unit record rules in their plainest form, to check the unit record
// editor against: the offset in the record of each byte, counted from the
// record's first mark, and what each offset does, with the sizes and offsets
// written out as numbers. Fed the bytes inside the units window, in order,
// and never reset.
#pragma once

#include <cstddef>
#include <string>

#include "map/map_types.h"

namespace kovastep::testing {

enum class RecordRole { Plain, Level, ServerIdLow, Fixed };

struct LiteralByte {
    Byte out;             // the byte to write
    RecordRole role;
    std::size_t levelAt;  // for ServerIdLow: the file offset of its record's level byte
};

class LiteralRecords {
public:
    LiteralRecords(MapLayout layout, LevelMode mode)
        : layout13_(layout == MapLayout::Layout13), raise_(mode == LevelMode::Raise) {}

    LiteralByte take(Byte in, std::size_t fileOffset) {
        const std::size_t recordSize = layout13_ ? 48 : 70;
        LiteralByte result{in, RecordRole::Plain, levelAt_};
        if (!inRecord_) {
            // Searching: only a mark begins a record.
            if (in == 0x80) {
                inRecord_ = true;
                offset_ = 1;
            }
            return result;
        }
        const std::size_t offset = offset_++;
        if (offset == 4 && in != 0x80) {
            inRecord_ = false;
        } else if (offset == 10) {
            result.role = RecordRole::Level;
            result.levelAt = levelAt_ = fileOffset;
            step_ = 0;
            if (in >= 1 && in <= 4) {
                const int level = raise_ ? (in == 4 ? 4 : in + 1) : (in == 1 ? 1 : in - 1);
                step_ = level - in;
                result.out = static_cast<Byte>(level);
                echo_ += static_cast<char>('0' + level);
                echo_ += ' ';
            }
        } else if (layout13_ && offset == 20) {
            result.role = RecordRole::ServerIdLow;
            result.out = static_cast<Byte>(in + step_);
        } else if (layout13_ && offset == 32) {
            result.role = RecordRole::Fixed;
            result.out = 0x0A;
        } else if (layout13_ && offset == 42 && in != 0x80) {
            echo_ += '+';
            inRecord_ = false;
        }
        if (offset_ == recordSize) inRecord_ = false;
        return result;
    }

    const std::string& echo() const { return echo_; }

private:
    bool layout13_;
    bool raise_;
    bool inRecord_ = false;
    std::size_t offset_ = 0;  // offset in the record of the next byte
    int step_ = 0;            // how the level of the record moved: -1, 0 or +1
    std::size_t levelAt_ = 0;
    std::string echo_;
};

}  // namespace kovastep::testing
