// The unit record rules in their plainest form, to check the unit record
// editor against: the offset in the record of each byte, counted from the
// record's first mark, and what each offset does, with the sizes and offsets
// written out as numbers. Fed the bytes inside the units window, in order,
// and never reset. It writes into the whole output, and so sets a record's
// level when its flags come, two bytes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "literal_templates.h"
#include "map/map_types.h"

namespace kovastep::testing {

enum class RecordRole { Plain, Level, ServerId, Fixed };

struct LiteralByte {
    RecordRole role;
    std::size_t levelAt;  // for ServerId: the file offset of its record's level byte
};

class LiteralRecords {
public:
    LiteralRecords(MapLayout layout, LevelMode mode)
        : layout13_(layout == MapLayout::Layout13), raise_(mode == LevelMode::Raise) {}

    // `out` holds the map as written so far, its byte at `fileOffset` as read.
    LiteralByte take(std::vector<Byte>& out, std::size_t fileOffset) {
        const Byte in = out[fileOffset];
        const std::size_t recordSize = layout13_ ? 48 : 70;
        LiteralByte result{RecordRole::Plain, levelAt_};
        if (!inRecord_) {
            // Searching: only a mark begins a record.
            if (in == 0x80) {
                inRecord_ = true;
                offset_ = 1;
                kind_ = 0;
                human_ = false;
                idStep_ = 0;
                newId_ = -1;
                idSoFar_ = 0;
            }
            return result;
        }
        const std::size_t offset = offset_++;
        if (offset == 4 && in != 0x80) {
            inRecord_ = false;
        } else if (layout13_ && (offset == 8 || offset == 9)) {
            kind_ += static_cast<int>(in) << (offset == 8 ? 0 : 8);
        } else if (offset == 10) {
            result.role = RecordRole::Level;
            result.levelAt = levelAt_ = fileOffset;
            // The first game's records: the level goes at once.
            if (!layout13_) move(out);
        } else if (layout13_ && offset == 12) {
            human_ = (in & 0x10) != 0;
            if (!human_) move(out);
        } else if (layout13_ && offset >= 20 && offset <= 23) {
            // The id as a whole number: each byte is that byte of the new
            // number, as far as the bytes read so far make it.
            result.role = RecordRole::ServerId;
            const unsigned shift = 8 * static_cast<unsigned>(offset - 20);
            idSoFar_ += static_cast<std::uint64_t>(in) << shift;
            if (newId_ >= 0) {
                out[fileOffset] = static_cast<Byte>(static_cast<std::uint64_t>(newId_) >> shift);
            } else if (idStep_ != 0) {
                out[fileOffset] = static_cast<Byte>((idSoFar_ + (std::uint64_t{1} << 32) + idStep_) >> shift);
            }
        } else if (layout13_ && offset == 32) {
            result.role = RecordRole::Fixed;
            if (!human_) out[fileOffset] = 0x0A;
        } else if (layout13_ && offset == 42 && in != 0x80) {
            echo_ += '+';
            inRecord_ = false;
        }
        if (offset_ == recordSize) inRecord_ = false;
        return result;
    }

    const std::string& echo() const { return echo_; }

private:
    // A monster's level, one step on within 1 to 4; in the second game's
    // maps onto its kind's one template at that level, or kept where the
    // table has none or several there.
    void move(std::vector<Byte>& out) {
        const int level = out[levelAt_];
        if (level < 1 || level > 4) return;
        int next = raise_ ? (level == 4 ? 4 : level + 1) : (level == 1 ? 1 : level - 1);
        if (layout13_ && next != level && literalTemplates().knows(kind_)) {
            const std::vector<std::uint32_t> ids = literalTemplates().at(kind_, next);
            if (ids.size() == 1) {
                newId_ = ids[0];
            } else {
                next = level;
            }
        } else if (layout13_) {
            idStep_ = next - level;
        }
        out[levelAt_] = static_cast<Byte>(next);
        echo_ += static_cast<char>('0' + next);
        echo_ += ' ';
    }

    bool layout13_;
    bool raise_;
    bool inRecord_ = false;
    std::size_t offset_ = 0;  // offset in the record of the next byte
    int kind_ = 0;
    bool human_ = false;
    int idStep_ = 0;             // -1, 0 or +1: the server id moves as a number
    std::int64_t newId_ = -1;    // the template's id the server id becomes
    std::uint64_t idSoFar_ = 0;  // the server id's bytes read so far
    std::size_t levelAt_ = 0;
    std::string echo_;
};

}  // namespace kovastep::testing
