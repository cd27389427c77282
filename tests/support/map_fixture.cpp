#include "map_fixture.h"

#include "literal_templates.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <iterator>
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

void putDouble(Bytes& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    put32(out, static_cast<std::uint32_t>(bits));
    put32(out, static_cast<std::uint32_t>(bits >> 32));
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

bool isMonster(Byte level) { return level >= 1 && level <= 4; }

// A small linear congruential generator: fixtures must be the same on every
// platform and with every standard library.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint32_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return state_ >> 16;
    }

private:
    std::uint32_t state_;
};

constexpr std::size_t kLayout10RecordBytes = 70;

}  // namespace

namespace {

bool isHuman(const Unit& unit, MapLayout layout) { return layout == MapLayout::Layout13 && (unit.flags & 0x10) != 0; }

}  // namespace

Unit converted(const Unit& unit, MapLayout layout, LevelMode mode) {
    Unit out = unit;
    if (isHuman(unit, layout)) return out;
    if (layout == MapLayout::Layout13) out.fixed = 0x0A;
    if (!isMonster(unit.level)) return out;
    const int step = mode == LevelMode::Raise ? (unit.level < 4 ? 1 : 0) : (unit.level > 1 ? -1 : 0);
    if (step == 0) return out;
    const Byte next = static_cast<Byte>(unit.level + step);
    if (layout == MapLayout::Layout13 && testing::literalTemplates().knows(unit.type)) {
        const std::vector<std::uint32_t> ids = testing::literalTemplates().at(unit.type, next);
        if (ids.size() != 1) return out;  // kept: no one template known at that level
        out.serverId = ids[0];
    } else if (layout == MapLayout::Layout13) {
        out.serverId = unit.serverId + static_cast<std::uint32_t>(step);
    }
    out.level = next;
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
        if (isMonster(unit.level) && !isHuman(unit, layout)) {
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
            put32(out, unit.flags);                            // flags
            put32(out, 0x00000000);                            // more flags
            put32(out, unit.serverId);                         // server id
            put32(out, 0x00000003);                            // player
            put32(out, 0x00000000);                            // sack
            put32(out, unit.fixed);                            // angle
            put16(out, 0x0064);                                // health
            put16(out, 0x0064);                                // maximum health
            put32(out, (unit.closingMark ? 0x00800000u : 0x00120000u) | id);  // id
            put32(out, 0x00000000);                            // group
        } else {
            put32(out, 0x00000000);                            // flags
            put32(out, isMonster(unit.level) ? 0u : unit.serverId & 0xFFu);  // server id: 0 for monsters
            put32(out, unit.fraction);
            put32(out, unit.sack);
            put32(out, unit.viewAngle);
            // Round numbers, as real maps mostly hold: their low bytes are zero.
            putDouble(out, 100.0);
            putDouble(out, 1.0 + unit.viewAngle);
            putDouble(out, 0.0);
            putDouble(out, 0.5 * (unit.type & 0x0F));
            put16(out, static_cast<std::uint16_t>(id));
            put32(out, unit.level == 0 ? 0u : 1u);             // group
            if (out.size() - start != kLayout10RecordBytes) std::abort();
        }
        ++id;
    }
    return out;
}

Bytes sectionData(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    Lcg random(seed);
    for (Byte& b : out) {
        const std::uint32_t r = random.next();
        // Mostly zero, like real terrain and object data; never the start of a
        // layout 13 header.
        b = r % 4 == 0 ? static_cast<Byte>(0x20 + r % 0x50) : 0;
    }
    return out;
}

namespace {

// Tiles, two bytes a cell: stretches of one kind of ground, a few variants each.
Bytes tilesLayer(std::size_t size, Lcg& random) {
    Bytes out;
    out.reserve(size + 1);
    std::uint32_t kind = 0;
    while (out.size() < size) {
        if (random.next() % 40 == 0) kind = random.next() % 4;
        put16(out, static_cast<std::uint16_t>((kind << 8) | (0x10 + kind * 0x10 + random.next() % 8)));
    }
    out.resize(size);
    return out;
}

// Heights, a byte a cell: 0 on flat ground, small rising and falling numbers
// on the odd hill.
Bytes heightsLayer(std::size_t size, Lcg& random) {
    Bytes out(size, 0);
    std::size_t at = 0;
    while (at < size) {
        at += 20 + random.next() % 200;
        const std::size_t width = 4 + random.next() % 30;
        const std::uint32_t peak = 2 + random.next() % 40;
        for (std::size_t k = 0; k < width && at < size; ++k, ++at) {
            const std::size_t fromEdge = std::min(k + 1, width - k);
            out[at] = static_cast<Byte>(std::min<std::uint32_t>(peak, static_cast<std::uint32_t>(fromEdge * 3)));
        }
    }
    return out;
}

// Objects, a byte a cell: mostly none (0), now and then a tree or stone
// numbered 1 to 40.
Bytes objectsLayer(std::size_t size, Lcg& random) {
    Bytes out(size, 0);
    for (Byte& b : out) {
        if (random.next() % 16 == 0) b = static_cast<Byte>(1 + random.next() % 40);
    }
    return out;
}

// Records of four-byte fields, most of them small numbers or zero.
Bytes smallNumbers(std::size_t size, Lcg& random) {
    Bytes out;
    out.reserve(size + 3);
    while (out.size() < size) {
        const std::uint32_t r = random.next();
        put32(out, r % 3 == 0 ? 0u : r % 17);
    }
    out.resize(size);
    return out;
}

}  // namespace

Bytes layerData(MapLayout layout, Byte number, std::size_t size, std::uint32_t seed) {
    if (layout == MapLayout::Layout13) return sectionData(size, seed);
    Lcg random(seed);
    switch (number) {
        case 1: return tilesLayer(size, random);
        case 2: return heightsLayer(size, random);
        case 3: return objectsLayer(size, random);
        default: return smallNumbers(size, random);
    }
}

Bytes sectionHeader(const MapStamp& stamp, Byte number, std::uint32_t dataSize, std::uint32_t firstWord) {
    Bytes out;
    put32(out, firstWord);
    put32(out, 0x14);
    put32(out, dataSize);
    put32(out, number);
    out.insert(out.end(), stamp.begin(), stamp.end());
    return out;
}

namespace {

// Signature, header size, the value at offset 8, the number of sections (the
// layout byte) and a version.
Bytes fileHeaderWithoutSections(const MapBlueprint& blueprint) {
    Bytes out = {'M', '7', 'R', 0};
    put32(out, 0x14);
    put32(out, blueprint.sizeWord);
    put32(out, static_cast<Byte>(blueprint.layout));
    put32(out, 0x00000640);
    return out;
}

MapBlueprint typicalMap13(const MapStamp& stamp, const std::vector<Unit>& units, std::size_t terrainSize) {
    MapBlueprint blueprint{MapLayout::Layout13, stamp, {}};
    for (int number : {0, 1, 2, 3, 5, 11, 4, 9, 8, 6, 7, 10, 12}) {
        Section section{static_cast<Byte>(number), {}, std::nullopt};
        switch (number) {
            case 0:
                // Map info: declares 644 bytes but holds 660.
                section.data = sectionData(660, 100);
                section.declaredSize = 644;
                break;
            case 1: case 2: case 3: section.data = sectionData(terrainSize, number); break;
            case 6: section.data = unitRecords(MapLayout::Layout13, units); break;
            case 8: case 11: break;  // often empty
            default: section.data = sectionData(96 + 16 * number, number); break;
        }
        blueprint.sections.push_back(std::move(section));
    }
    return blueprint;
}

// Map info: width, height, sun angle, time of day, darkness, contrast, the
// use-tiles flag, then the counts of fractions, structures, units, triggers
// and sacks.
Bytes mapInfo10(std::uint32_t width, std::uint32_t height, std::size_t units) {
    Bytes out;
    put32(out, width);
    put32(out, height);
    put32(out, std::bit_cast<std::uint32_t>(45.0f));
    put32(out, 12);
    put32(out, 0);
    put32(out, 7);
    put32(out, 1);
    put32(out, 3);
    put32(out, 3);
    put32(out, static_cast<std::uint32_t>(units));
    put32(out, 2);
    put32(out, 0);
    return out;
}

// Fractions: colour, flags, money, a zero-ended name, diplomacy.
Bytes fractions10() {
    Bytes out;
    const char* names[] = {"Player", "Orcs", "Neutral"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        put32(out, i);
        put32(out, i == 0 ? 1u : 0u);
        put32(out, i == 0 ? 1000u : 0u);
        for (const char* c = names[i]; *c; ++c) out.push_back(static_cast<Byte>(*c));
        out.push_back(0);
        for (std::uint32_t other = 0; other < 16; ++other) out.push_back(other == i ? 0 : 2);
    }
    return out;
}

// Structures: x, y, type, health, fraction and id; a bridge has 8 bytes more.
Bytes structures10() {
    Bytes out;
    for (std::uint16_t i = 0; i < 3; ++i) {
        put32(out, 5u + 7u * i);
        put32(out, 9u + 3u * i);
        put32(out, i == 2 ? 0x20u : 3u + i);
        put16(out, 100);
        put32(out, 1u + i % 2);
        put16(out, static_cast<std::uint16_t>(1 + i));
        if (i == 2) {
            put32(out, 4);
            put32(out, 1);
        }
    }
    return out;
}

MapBlueprint typicalMap10(const MapStamp& stamp, const std::vector<Unit>& units, std::size_t cells,
                          std::uint32_t firstWord) {
    // Width and height multiples of 8 keep the first byte at offset 8 0x48.
    std::uint32_t width = 8;
    while (std::size_t{width} * width < cells) width += 8;
    std::uint32_t height = cells == 0 ? 0 : 8;
    while (std::size_t{width} * height < cells) height += 8;
    if (cells == 0) width = 0;
    const std::size_t area = std::size_t{width} * height;

    MapBlueprint blueprint{MapLayout::Layout10, stamp, {}, firstWord,
                           static_cast<std::uint32_t>(0x48 + area * 4)};
    for (int number : {0, 1, 2, 3, 5, 4, 8, 6, 7, 9}) {
        const Byte n = static_cast<Byte>(number);
        Section section{n, {}, std::nullopt};
        switch (number) {
            case 0: section.data = mapInfo10(width, height, units.size()); break;
            case 1: section.data = layerData(MapLayout::Layout10, n, 2 * area, n); break;
            case 2: case 3: section.data = layerData(MapLayout::Layout10, n, area, n); break;
            case 4: section.data = structures10(); break;
            case 5: section.data = fractions10(); break;
            case 6: section.data = unitRecords(MapLayout::Layout10, units); break;
            case 8: break;  // no sacks
            default: section.data = layerData(MapLayout::Layout10, n, 40 + 8 * number, n); break;
        }
        blueprint.sections.push_back(std::move(section));
    }
    return blueprint;
}

}  // namespace

MapBlueprint typicalMap(MapLayout layout, const MapStamp& stamp, const std::vector<Unit>& units,
                        std::size_t terrainSize, std::uint32_t firstWord) {
    return layout == MapLayout::Layout13 ? typicalMap13(stamp, units, terrainSize)
                                         : typicalMap10(stamp, units, terrainSize, firstWord);
}

MapBlueprint withoutSection(MapBlueprint blueprint, Byte number) {
    std::erase_if(blueprint.sections, [number](const Section& s) { return s.number == number; });
    return blueprint;
}

Bytes build(const MapBlueprint& blueprint) {
    Bytes out = fileHeaderWithoutSections(blueprint);
    for (const Section& section : blueprint.sections) {
        const std::uint32_t size = section.declaredSize.value_or(static_cast<std::uint32_t>(section.data.size()));
        append(out, sectionHeader(blueprint.stamp, section.number, size, blueprint.firstWord));
        append(out, section.data);
    }
    return out;
}

Bytes fileHeader(MapLayout layout, const MapStamp& stamp) {
    Bytes out = build(typicalMap(layout, stamp, {}));
    out.resize(40);
    return out;
}

std::vector<Unit> sampleUnits(MapLayout layout) {
    std::vector<Unit> units;
    Byte x = 0x10;
    auto add = [&](Byte level, Byte serverIdLow) {
        Unit unit;
        unit.level = level;
        unit.serverId = serverIdLow;
        unit.x = x++;
        unit.y = static_cast<Byte>(0x40 - x);
        units.push_back(unit);
    };
    // Monsters of every level, among human units and NPCs (faces 0 and 5 to 7).
    add(1, 0x5C); add(2, 0x5D); add(0, 0x10); add(3, 0x5E); add(4, 0x5F);
    add(4, 0x5F); add(5, 0x20); add(1, 0x00); add(2, 0xFF); add(6, 0x30);
    add(3, 0x7A); add(7, 0x40); add(4, 0x81);
    if (layout == MapLayout::Layout13) {
        // As the map editor writes them: each monster's type, level and
        // template agree; humans carry their flag and a human template.
        struct Shape {
            std::uint16_t type;
            std::uint32_t serverId;
            Byte flags;
        };
        constexpr Shape kShapes[] = {{64, 600, 0},    {79, 605, 0},     {14, 2101, 0x10}, {70, 626, 0},
                                     {64, 603, 0},    {76, 647, 0},     {3, 1004, 0x14},  {103, 703, 0},
                                     {80, 609, 0},    {7, 2105, 0x10},  {73, 634, 0},     {20, 2153, 0x14},
                                     {81, 656, 0}};
        static_assert(std::size(kShapes) == 13);
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i].type = kShapes[i].type;
            units[i].serverId = kShapes[i].serverId;
            units[i].flags = kShapes[i].flags;
        }
        units[4].fixed = 0x00;
        units[9].fixed = 0x0C;
    } else {
        // Fractions and view angles of 6 and 7, before zero bytes, as in the
        // first game's maps; a unit carrying a sack.
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i].fraction = static_cast<Byte>(1 + (i * 3) % 8);
            units[i].viewAngle = static_cast<Byte>((i * 5) % 16);
        }
        units[3].sack = 1;
    }
    return units;
}

std::vector<Unit> templateUnits() {
    struct Shape {
        std::uint16_t type;
        Byte level;
        std::uint32_t serverId;
        Byte flags = 0;
    };
    constexpr Shape kShapes[] = {
        // Human units and NPCs: faces 0 to 4, as the game's human templates.
        {14, 2, 2101, 0x10}, {1, 1, 2105, 0x10}, {7, 0, 2105, 0x14}, {20, 3, 2153, 0x10}, {3, 4, 1004, 0x14},
        {24, 1, 2102, 0x10},
        // Kinds whose four levels are four ids in a row, the one not seen
        // between them.
        {64, 1, 600}, {64, 2, 601}, {64, 3, 602}, {64, 4, 603}, {69, 1, 628}, {71, 3, 650}, {106, 3, 717},
        // Kinds with one template at a level, and none at the next.
        {85, 1, 660}, {85, 2, 815}, {98, 2, 819}, {26, 1, 999}, {82, 1, 657},
        // Several templates at one level.
        {99, 1, 692}, {99, 2, 700}, {99, 3, 696}, {100, 2, 682}, {100, 3, 689},
        // Seen only at level 5.
        {108, 2, 2378},
        // Kinds the table does not know, their ids about to carry.
        {0x0311, 2, 0x02FF}, {0x0311, 3, 0x0300}, {0x0312, 2, 0x0001FFFF}, {0x0312, 1, 0x00010000},
        // A monster's level 5 template, and no level at all.
        {64, 5, 801}, {64, 0, 600},
    };
    std::vector<Unit> units;
    Byte x = 0x08;
    for (const Shape& shape : kShapes) {
        Unit unit;
        unit.type = shape.type;
        unit.level = shape.level;
        unit.serverId = shape.serverId;
        unit.flags = shape.flags;
        unit.fixed = static_cast<Byte>(x % 13);
        unit.x = x++;
        units.push_back(unit);
    }
    return units;
}

MapBlueprint sampleMap(MapLayout layout) {
    return typicalMap(layout, MapStamp{0x00, 0x00, 0x00, 0x00}, sampleUnits(layout));
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace kovastep::fixture
