// The game's own view of a monster: in a map of the second game a unit is
// what its server id names in the game's table of templates, not what its
// type and level fields say. Moving a monster one level means moving it onto
// its own kind's template at that level.
#pragma once

#include <cstdint>

#include "map/map_types.h"

namespace kovastep {

using MonsterKind = std::uint16_t;  // the record's type field, offset 8
using ServerId = std::uint32_t;     // the record's server id, offset 20

// What the table says of a kind at one level.
enum class TemplateAnswer {
    KindUnknown,  // the kind is not in the table
    One,          // exactly one template: `id`
    NoneOrMany,   // no template at that level, or several: which one is not known
};

struct TemplateAt {
    TemplateAnswer answer;
    ServerId id = 0;  // with One
};

// The template of `kind` at `level` (1 to 4), as the table of the game's
// templates has it.
TemplateAt monsterTemplate(MonsterKind kind, Byte level);

}  // namespace kovastep
