// Units as real maps hold them: mostly level-4 monsters, some of the lower
// levels, and a share of units that are no monsters (levels 0 and 5 to 7).
#pragma once

#include <cstddef>
#include <random>
#include <vector>

#include "map_fixture.h"

namespace kovastep::bench {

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
        unit.serverIdLow = static_cast<Byte>(0x5B + unit.level);
        unit.fixed = static_cast<Byte>(angle(random));
        unit.type = static_cast<std::uint16_t>(0x0300 + i % 40);
        unit.x = static_cast<Byte>(i * 7);
        unit.y = static_cast<Byte>(i * 13);
    }
    return units;
}

}  // namespace kovastep::bench
