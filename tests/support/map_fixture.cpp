#include "map_fixture.h"

#include <cstdio>
#include <string>

namespace kovastep::fixture {

namespace {

void put32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<Byte>(value >> (8 * i)));
}

void put16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<Byte>(value));
    out.push_back(static_cast<Byte>(value >> 8));
}

bool isMonster(Byte level) { return level >= 1 && level <= 4; }

}  // namespace

Unit converted(const Unit& unit, MapLayout layout, LevelMode mode) {
    Unit out = unit;
    if (layout == MapLayout::Layout13) out.fixed = 0x0A;
    if (!isMonster(unit.level)) return out;
    const int step = mode == LevelMode::Raise ? (unit.level < 4 ? 1 : 0) : (unit.level > 1 ? -1 : 0);
    out.level = static_cast<Byte>(unit.level + step);
    if (layout == MapLayout::Layout13) out.linked = static_cast<Byte>(unit.linked + step);
    return out;
}

std::vector<Unit> convertedUnits(const std::vector<Unit>& units, MapLayout layout, LevelMode mode) {
    std::vector<Unit> out;
    for (const Unit& unit : units) out.push_back(converted(unit, layout, mode));
    return out;
}

std::string echoFor(MapLayout layout, const std::vector<Unit>& units, LevelMode mode) {
    std::string echo;
    for (const Unit& unit : units) {
        if (isMonster(unit.level)) {
            echo += std::to_string(converted(unit, layout, mode).level);
            echo += ' ';
        }
        if (layout == MapLayout::Layout13 && !unit.closingMark) echo += '+';
    }
    return echo;
}

Bytes unitRecords(MapLayout layout, const std::vector<Unit>& units) {
    Bytes out;
    std::uint32_t id = 1;
    for (const Unit& unit : units) {
        const std::size_t start = out.size();
        // x and y: the fraction within the cell is 0x80, then the cell.
        put32(out, 0x80u | (std::uint32_t{unit.x} << 8));
        put32(out, 0x80u | (std::uint32_t{unit.y} << 8));
        put16(out, unit.type);
        put16(out, unit.level);
        if (layout == MapLayout::Layout13) {
            put32(out, 0x00000001);                            // flags
            put32(out, 0x00000000);                            // more flags
            put32(out, 0x0200u | unit.linked);                 // server id
            put32(out, 0x00000003);                            // player
            put32(out, 0x00000000);                            // sack
            put32(out, unit.fixed);                            // angle
            put16(out, 0x0064);                                // health
            put16(out, 0x0064);                                // maximum health
            put32(out, (unit.closingMark ? 0x00800000u : 0x00120000u) | id);  // id
            put32(out, 0x00000000);                            // group
        } else {
            // Layout 10 records carry 60 more bytes after the level.
            put32(out, 0x00000001);
            put32(out, 0x00000000);
            put32(out, 0x0200u | unit.linked);
            put32(out, 0x00000003);
            for (std::size_t i = out.size() - start; i < 66; ++i) out.push_back(static_cast<Byte>(i % 3 == 0 ? 0x11 : 0));
            put32(out, id);
        }
        ++id;
    }
    return out;
}

Bytes sectionData(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (Byte& b : out) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t r = state >> 16;
        // Mostly zero, like real terrain and object data; never the start of a
        // layout 13 header.
        b = r % 4 == 0 ? static_cast<Byte>(0x20 + r % 0x50) : 0;
    }
    return out;
}

Bytes sectionHeader(const MapStamp& stamp, Byte number, std::uint32_t dataSize) {
    Bytes out;
    put32(out, 7);
    put32(out, 0x14);
    put32(out, dataSize);
    put32(out, number);
    out.insert(out.end(), stamp.begin(), stamp.end());
    return out;
}

namespace {

// Signature, header size, a value whose first byte is 0x48, the number of
// sections (the layout byte) and a version.
Bytes fileHeaderWithoutSections(MapLayout layout) {
    Bytes out = {'M', '7', 'R', 0};
    put32(out, 0x14);
    put32(out, 0x00006448);
    put32(out, static_cast<Byte>(layout));
    put32(out, 0x00000640);
    return out;
}

}  // namespace

Bytes fileHeader(MapLayout layout, const MapStamp& stamp) {
    Bytes out = fileHeaderWithoutSections(layout);
    const Bytes first = sectionHeader(stamp, 0, 644);
    out.insert(out.end(), first.begin(), first.end());
    return out;
}

MapBlueprint typicalMap(MapLayout layout, const MapStamp& stamp, const std::vector<Unit>& units,
                   std::size_t terrainSize) {
    MapBlueprint blueprint{layout, stamp, {}};
    const std::vector<int> order = layout == MapLayout::Layout13
                                       ? std::vector<int>{0, 1, 2, 3, 5, 11, 4, 9, 8, 6, 7, 10, 12}
                                       : std::vector<int>{0, 1, 2, 3, 5, 4, 9, 8, 6, 7};
    for (int number : order) {
        Section section{static_cast<Byte>(number), {}, std::nullopt};
        switch (number) {
            case 0:
                // Map info: declares 644 bytes but holds 660.
                section.data = sectionData(660, 100);
                section.declaredSize = 644;
                break;
            case 1: case 2: case 3: section.data = sectionData(terrainSize, number); break;
            case 6: section.data = unitRecords(layout, units); break;
            case 8: case 11: break;  // often empty
            default: section.data = sectionData(96 + 16 * number, number); break;
        }
        blueprint.sections.push_back(std::move(section));
    }
    return blueprint;
}

MapBlueprint withoutSection(MapBlueprint blueprint, Byte number) {
    std::erase_if(blueprint.sections, [number](const Section& s) { return s.number == number; });
    return blueprint;
}

Bytes build(const MapBlueprint& blueprint) {
    Bytes out = fileHeaderWithoutSections(blueprint.layout);
    for (const Section& section : blueprint.sections) {
        const std::uint32_t size = section.declaredSize.value_or(static_cast<std::uint32_t>(section.data.size()));
        const Bytes header = sectionHeader(blueprint.stamp, section.number, size);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), section.data.begin(), section.data.end());
    }
    return out;
}

std::vector<Unit> sampleUnits(MapLayout layout) {
    std::vector<Unit> units;
    Byte x = 0x10;
    auto add = [&](Byte level, Byte linked) {
        Unit unit;
        unit.level = level;
        unit.linked = linked;
        unit.x = x++;
        unit.y = static_cast<Byte>(0x40 - x);
        units.push_back(unit);
    };
    // Monsters of every level, among human units and NPCs (level 0 and 5 to 7).
    add(1, 0x5C); add(2, 0x5D); add(0, 0x10); add(3, 0x5E); add(4, 0x5F);
    add(4, 0x5F); add(5, 0x20); add(1, 0x00); add(2, 0xFF); add(6, 0x30);
    add(3, 0x7A); add(7, 0x40); add(4, 0x81);
    if (layout == MapLayout::Layout13) {
        units[4].fixed = 0x00;
        units[9].fixed = 0x0C;
    }
    return units;
}

MapBlueprint sampleMap(MapLayout layout) {
    const MapStamp stamp = layout == MapLayout::Layout13 ? MapStamp{0x00, 0x00, 0x00, 0x00} : MapStamp{0x32, 0x00, 0x10, 0x14};
    return typicalMap(layout, stamp, sampleUnits(layout));
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace kovastep::fixture
