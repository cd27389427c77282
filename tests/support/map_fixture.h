// Builds map files of either layout in memory, section by section, the way
// real maps are laid out: a 20-byte file header, then sections, each a 20-byte
// header (mark 7, header size 20, data size, number, stamp) and its data.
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
    Byte level = 4;
    Byte linked = 0x5C;          // layout 13: low byte of the server id, moves with the level
    Byte fixed = 0x05;           // layout 13: low byte of the angle
    bool closingMark = true;     // layout 13: offset 42 holds 0x80
    std::uint16_t type = 0x0311;
    Byte x = 0x20;
    Byte y = 0x30;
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

struct MapBlueprint {
    MapLayout layout = MapLayout::Layout13;
    MapStamp stamp{};
    std::vector<Section> sections;
};

// Section data that looks like terrain or object data: many zero bytes.
Bytes sectionData(std::size_t size, std::uint32_t seed);

// A whole map with the sections in the order real maps store them; the
// units section holds `units`.
MapBlueprint typicalMap(MapLayout layout, const MapStamp& stamp, const std::vector<Unit>& units,
                   std::size_t terrainSize = 2304);

// The same map without the sections of that number.
MapBlueprint withoutSection(MapBlueprint blueprint, Byte number);

Bytes sectionHeader(const MapStamp& stamp, Byte number, std::uint32_t dataSize);
Bytes build(const MapBlueprint& blueprint);

// The first 40 bytes of a map: file header and the header of section 0.
Bytes fileHeader(MapLayout layout, const MapStamp& stamp);

// The monsters and other units of the shipped sample maps.
std::vector<Unit> sampleUnits(MapLayout layout);
MapBlueprint sampleMap(MapLayout layout);

// Writes a fixture file; false when it can not be written whole.
bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace kovastep::fixture
