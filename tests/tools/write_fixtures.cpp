// Writes the maps of the end-to-end tests into a folder: the sample maps and
// what the tool must make of them under "+" and "-", a map without a units
// section, a map of real size, a crowded map whose level echo is longer than
// a pipe holds, a map of the units the game's templates decide on, and one
// that ends inside a human's record. `kovastep_fixtures DIR`.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "map/section_locator.h"
#include "map_fixture.h"

namespace {

using namespace kovastep;
using namespace kovastep::fixture;

// name.alm, and name.raised.alm and name.lowered.alm for the modes asked.
bool writeWithConversions(const std::string& dir, const std::string& name, MapLayout layout, const MapStamp& stamp,
                          const std::vector<Unit>& units, std::size_t terrainSize,
                          std::initializer_list<LevelMode> modes = {LevelMode::Raise, LevelMode::Lower}) {
    auto mapOf = [&](const std::vector<Unit>& mapUnits) { return build(typicalMap(layout, stamp, mapUnits, terrainSize)); };
    if (!writeFile(dir + "/" + name + ".alm", mapOf(units))) return false;
    for (LevelMode mode : modes) {
        const char* suffix = mode == LevelMode::Raise ? ".raised.alm" : ".lowered.alm";
        if (!writeFile(dir + "/" + name + suffix, mapOf(convertedUnits(units, layout, mode)))) return false;
    }
    return true;
}

std::vector<Unit> manyUnits(std::size_t count) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < count; ++i) {
        Unit unit;
        unit.level = static_cast<Byte>(i % 9 < 7 ? 1 + i % 4 : 0);
        unit.serverId = 0x0200u | static_cast<Byte>(0x40 + i);
        unit.x = static_cast<Byte>(i);
        units.push_back(unit);
    }
    return units;
}

// Records a map maker would not see every day: missing closing marks, a
// non-monster with a zero fixed byte, a server id's low byte about to wrap.
std::vector<Unit> unusualUnits() {
    std::vector<Unit> units(4);
    units[0].level = 2;
    units[0].closingMark = false;
    units[1].level = 0;
    units[1].fixed = 0x00;
    units[2].level = 4;
    units[2].serverId = 0x0200u | 0xFF;
    units[3].level = 1;
    units[3].closingMark = false;
    units[3].serverId = 0x0200u | 0x00;
    return units;
}

// The units of templateUnits(), in a map whose stamp holds 0x80 and 0x14.
Bytes kindsMap(const std::vector<Unit>& units) {
    return build(typicalMap(MapLayout::Layout13, MapStamp{0x32, 0x00, 0x10, 0x14}, units, 2304));
}

// A map that ends inside a human's record, after its face and before its
// flags: the face stays as it is.
Bytes endsInHuman(const std::vector<Unit>& units) {
    std::vector<Unit> all = units;
    Unit human;
    human.type = 14;
    human.level = 2;
    human.serverId = 2101;
    human.flags = 0x10;
    all.push_back(human);
    Bytes map = build(typicalMap(MapLayout::Layout13, MapStamp{0, 0, 0, 0}, all, 2304));
    const Bytes records = unitRecords(MapLayout::Layout13, all);
    const Bytes last = unitRecords(MapLayout::Layout13, {human});
    const auto at = std::search(map.begin(), map.end(), records.begin(), records.end());
    if (at == map.end()) std::abort();
    map.erase(at + static_cast<std::ptrdiff_t>(records.size() - last.size() + 11), map.end());
    return map;
}

// kinds.alm and cut.alm, with what the tool must make of them each way.
bool writeTemplateMaps(const std::string& dir) {
    const std::vector<Unit> units = templateUnits();
    const std::vector<Unit> few(units.begin(), units.begin() + 8);
    if (!writeFile(dir + "/kinds.alm", kindsMap(units)) || !writeFile(dir + "/cut.alm", endsInHuman(few))) return false;
    for (LevelMode mode : {LevelMode::Raise, LevelMode::Lower}) {
        const std::string suffix = mode == LevelMode::Raise ? ".raised.alm" : ".lowered.alm";
        if (!writeFile(dir + "/kinds" + suffix, kindsMap(convertedUnits(units, MapLayout::Layout13, mode))) ||
            !writeFile(dir + "/cut" + suffix, endsInHuman(convertedUnits(few, MapLayout::Layout13, mode)))) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    // --swarm N: only swarm.alm, a map of N units, most of them monsters, for
    // what must not grow with the monsters.
    const bool swarm = argc == 4 && std::string_view(argv[2]) == "--swarm";
    if (argc != 2 && !swarm) {
        std::fputs("usage: kovastep_fixtures DIR [--swarm UNITS]\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    if (swarm) {
        const std::size_t units = std::strtoul(argv[3], nullptr, 10);
        const bool written = writeFile(dir + "/swarm.alm", build(typicalMap(MapLayout::Layout13, MapStamp{0x02, 0, 0, 0},
                                                                              manyUnits(units))));
        return written ? 0 : 1;
    }
    const MapBlueprint shallow = sampleMap(MapLayout::Layout13);
    const MapBlueprint cross = sampleMap(MapLayout::Layout10);

    const MapBlueprint noUnits = withoutSection(shallow, kUnitsSection);

    const bool ok =
        writeWithConversions(dir, "shallow", shallow.layout, shallow.stamp, sampleUnits(MapLayout::Layout13), 2304) &&
        writeWithConversions(dir, "cross", cross.layout, cross.stamp, sampleUnits(MapLayout::Layout10), 2304) &&
        writeWithConversions(dir, "large", MapLayout::Layout13, MapStamp{0x02, 0, 0, 0}, manyUnits(800), 65536) &&
        // 46,667 monsters: an echo of 93,334 bytes, more than a pipe's 64 KiB.
        writeWithConversions(dir, "crowded", MapLayout::Layout13, MapStamp{0x02, 0, 0, 0}, manyUnits(60000), 2304,
                             {LevelMode::Raise}) &&
        writeWithConversions(dir, "unusual", MapLayout::Layout13, MapStamp{0x15, 0x00, 0x3E, 0x80}, unusualUnits(), 2304) &&
        writeTemplateMaps(dir) && writeFile(dir + "/nounits.alm", build(noUnits));
    if (!ok) {
        std::fprintf(stderr, "kovastep_fixtures: can not write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
