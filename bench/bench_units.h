// Units as real maps hold them: mostly level-4 monsters, some of the lower
// levels, and a share of human units and NPCs (faces 0 and 5 to 7).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "map_fixture.h"

namespace kovastep::bench {

struct Kind {
    std::uint16_t type;
    std::uint32_t levelOne;  // the template at level 1
};
inline constexpr Kind kKinds[] = {{64, 600}, {65, 612}, {70, 624}, {73, 632}, {76, 644}, {79, 604}, {103, 703}};

inline std::vector<fixture::Unit> realisticUnits(std::size_t count) {
    // Levels counted in one real map: 1: 71, 2: 15, 3: 7, 4: 589, others: 131.
    std::discrete_distribution<int> level({131, 71, 15, 7, 589});
    std::uniform_int_distribution<int> otherLevel(0, 3);
    std::uniform_int_distribution<int> angle(0, 12);
    std::mt19937 random(813);
    std::vector<fixture::Unit> units(count);
    for (std::size_t i = 0; i < count; ++i) {
        fixture::Unit& unit = units[i];
        const int drawn = level(random);
        const int other = otherLevel(random);
        unit.level = static_cast<Byte>(drawn != 0 ? drawn : (other == 0 ? 0 : 4 + other));
        unit.fixed = static_cast<Byte>(angle(random));
        if (drawn != 0) {
            // A monster of a kind whose four templates are four ids in a row.
            const Kind& kind = kKinds[i % std::size(kKinds)];
            unit.type = kind.type;
            unit.serverId = kind.levelOne + unit.level - 1u;
        } else {
            // A human unit or an NPC: its flag, a face and a human template.
            unit.type = static_cast<std::uint16_t>(1 + i % 24);
            unit.serverId = static_cast<std::uint32_t>(2101 + i % 50);
            unit.flags = i % 3 ? 0x10 : 0x14;
        }
        unit.x = static_cast<Byte>(i * 7);
        unit.y = static_cast<Byte>(i * 13);
    }
    return units;
}

}  // namespace kovastep::bench
