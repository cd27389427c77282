// What a run counted of the monsters it met: one count each screen words in
// its own way. Human units and NPCs are never counted.
#pragma once

#include <array>
#include <cstdint>

#include "map/unit_record_editor.h"

namespace kovastep {

inline constexpr std::size_t kMonsterLevels = kHighestLevel - kLowestLevel + 1;
using LevelCounts = std::array<std::uint64_t, kMonsterLevels>;  // levels 1 to 4

struct MonsterCounts {
    std::uint64_t moved = 0;           // one level up, or down
    std::uint64_t alreadyAtLimit = 0;  // at level 4 for a raise, 1 for a lower
    std::uint64_t recordsCutShort = 0; // records without their closing mark, the echo's "+"
    // Kept as they were, as their kind has no one known template at the
    // level they would have gone to: by that level.
    LevelCounts keptAt{};
    LevelCounts before{};  // at each level as read
    LevelCounts after{};   // at each level as written

    std::uint64_t kept() const {
        std::uint64_t all = 0;
        for (std::uint64_t count : keptAt) all += count;
        return all;
    }

    friend bool operator==(const MonsterCounts&, const MonsterCounts&) = default;
};

// Fills the counts as the editor tells of each monster.
class MonsterCounter final : public LevelObserver {
public:
    void monster(Byte levelRead, Byte levelWritten, Byte sought, MonsterMove move) override {
        switch (move) {
            case MonsterMove::Moved: ++counts.moved; break;
            case MonsterMove::AtLimit: ++counts.alreadyAtLimit; break;
            case MonsterMove::NoTemplate: ++counts.keptAt[sought - kLowestLevel]; break;
        }
        ++counts.before[levelRead - kLowestLevel];
        ++counts.after[levelWritten - kLowestLevel];
    }
    void closingMarkMissing() override { ++counts.recordsCutShort; }

    MonsterCounts counts;
};

}  // namespace kovastep
