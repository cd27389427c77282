// Builds map files of either layout in memory, section by section, the way
// real maps are laid out: a 20-byte file header, then sections, each a 20-byte
// header (first word, header size 20, data size, number, stamp) and its data.
// Layout 13 maps follow the second game's maps; layout 10 maps follow the
// public descriptions of the first game's maps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/map_types.h"

namespace kovastep::fixture {

using Bytes = std::vector<Byte>;

// One unit of the units section.
struct Unit {
    Byte level = 4;              // a monster's level; a face where flags mark a human
    std::uint32_t serverId = 0x025C;  // layout 13: the game's template, moves with the level;
                                      // layout 10: its low byte is the server id of a unit that is no monster
    Byte flags = 0;              // layout 13: 0x10 marks a human unit or an NPC (0x10 and 0x14 seen)
    Byte fixed = 0x05;           // layout 13: low byte of the angle
    bool closingMark = true;     // layout 13: offset 42 holds 0x80
    std::uint16_t type = 0x0311; // layout 13: the kind, for a monster
    Byte x = 0x20;
    Byte y = 0x30;
    Byte fraction = 2;           // layout 10: 1 to 16
    Byte sack = 0;               // layout 10: 0 or a sack number
    Byte viewAngle = 3;          // layout 10: 0 to 15
};

// The unit as the tool should write it under the given mode.
Unit converted(const Unit& unit, MapLayout layout, LevelMode mode);

// Every unit as the tool should write it under the given mode.
std::vector<Unit> convertedUnits(const std::vector<Unit>& units, MapLayout layout, LevelMode mode);

// The unit records of a units section, back to back.
Bytes unitRecords(MapLayout layout, const std::vector<Unit>& units);

// The text the tool echoes for these units.
std::string echoFor(MapLayout layout, const std::vector<Unit>& units, LevelMode mode);

struct Section {
    Byte number;
    Bytes data;
    std::optional<std::uint32_t> declaredSize;  // the size the header claims, if not the data's
};

inline constexpr std::uint32_t kLayout13FirstWord = 7;
inline constexpr std::uint32_t kLayout13SizeWord = 0x00006448;

struct MapBlueprint {
    MapLayout layout = MapLayout::Layout13;
    MapStamp stamp{};
    std::vector<Section> sections;
    std::uint32_t firstWord = kLayout13FirstWord;  // the first word of every section header
    std::uint32_t sizeWord = kLayout13SizeWord;    // file offset 8; its first byte is 0x48
};

// Section data that looks like the second game's terrain or object data:
// many zero bytes, the others 0x20 to 0x6F.
Bytes sectionData(std::size_t size, std::uint32_t seed);

// `size` bytes of the data of section `number` as maps of that layout hold
// it; for layout 10, the tiles (1), heights (2) and objects (3) layers of a
// flat map with hills, or records of small numbers for other sections.
Bytes layerData(MapLayout layout, Byte number, std::size_t size, std::uint32_t seed);

// A whole map with the sections in the order real maps store them; the
// units section holds `units`. Layout 13: each terrain section holds
// `terrainSize` bytes. Layout 10: the map has `terrainSize` cells, rounded up
// to width and height multiples of 8, and its headers begin with `firstWord`.
MapBlueprint typicalMap(MapLayout layout, const MapStamp& stamp, const std::vector<Unit>& units,
                        std::size_t terrainSize = 2304, std::uint32_t firstWord = 5);

// The same map without the sections of that number.
MapBlueprint withoutSection(MapBlueprint blueprint, Byte number);

Bytes sectionHeader(const MapStamp& stamp, Byte number, std::uint32_t dataSize,
                    std::uint32_t firstWord = kLayout13FirstWord);
Bytes build(const MapBlueprint& blueprint);

// The first 40 bytes of a typical map: file header and the header of section 0.
Bytes fileHeader(MapLayout layout, const MapStamp& stamp);

// Units shaped like those of real maps of the second game, for what the
// game's templates decide: human units and NPCs with faces 0 to 4, kinds of
// the templates table at each level (in a row, one template, several),
// kinds the table does not know, server ids ending in 0xFF and 0x00.
std::vector<Unit> templateUnits();

// The monsters and other units of the shipped sample maps.
std::vector<Unit> sampleUnits(MapLayout layout);
MapBlueprint sampleMap(MapLayout layout);

// Writes a fixture file; false when it can not be written whole.
bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace kovastep::fixture
