// Writes the seed maps of the fuzz target into a folder: small maps of both
// layouts and the awkward shapes files come in (cut records, missing closing
// marks, files that stop inside the units window, short headers).
// `kovastep_fuzz_seeds DIR`.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "map/section_locator.h"
#include "map_fixture.h"

namespace {

using namespace kovastep;
using namespace kovastep::fixture;

constexpr MapLayout L13 = MapLayout::Layout13;
constexpr MapLayout L10 = MapLayout::Layout10;
const MapStamp kZeroStamp = {0, 0, 0, 0};
// Bytes that also mean something to the locator and the editor: the header
// start, a record mark and the units section number.
const MapStamp kAwkwardStamp = {0x07, 0x80, 0x06, 0x00};
const MapStamp kStamp10 = {0x32, 0x00, 0x10, 0x14};

// Small terrain keeps the seeds quick to run (layout 10 maps round it up to
// 8 by 8 cells).
constexpr std::size_t kTerrain = 24;

MapBlueprint smallMap(MapLayout layout, const MapStamp& stamp, const std::vector<Unit>& units) {
    return typicalMap(layout, stamp, units, kTerrain);
}

Section& unitsSection(MapBlueprint& map) {
    for (Section& section : map.sections) {
        if (section.number == 6) return section;
    }
    std::abort();
}

// The units section holds `size` bytes of its records, the header still
// declaring them all.
Bytes withCutRecords(MapLayout layout, const MapStamp& stamp, const std::vector<Unit>& units, std::size_t size) {
    MapBlueprint map = smallMap(layout, stamp, units);
    Section& section = unitsSection(map);
    section.declaredSize = static_cast<std::uint32_t>(section.data.size());
    section.data.resize(size);
    return build(map);
}

// The map stops `intoRecords` bytes into its unit records.
Bytes endingInUnits(MapLayout layout, const MapStamp& stamp, const std::vector<Unit>& units, std::size_t intoRecords) {
    MapBlueprint map = smallMap(layout, stamp, units);
    while (map.sections.back().number != 6) map.sections.pop_back();
    Bytes bytes = build(map);
    bytes.resize(bytes.size() - unitsSection(map).data.size() + intoRecords);
    return bytes;
}

Bytes prefix(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<Unit> everyLevel() {
    std::vector<Unit> units;
    for (int level = 0; level <= 8; ++level) {
        Unit unit;
        unit.level = static_cast<Byte>(level);
        unit.serverId = level % 2 ? 0x02FFu : 0x0300u;  // the server id carries either way
        unit.fixed = level % 3 ? 0x05 : 0x0A;
        units.push_back(unit);
    }
    return units;
}

// Enough records that the units window spans blocks of many sizes.
std::vector<Unit> manyUnits(std::size_t count) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < count; ++i) {
        Unit unit;
        unit.level = static_cast<Byte>(i % 7);
        unit.serverId = 0x0200u | static_cast<Byte>(0xF0 + i);
        unit.closingMark = i % 11 != 0;
        unit.x = static_cast<Byte>(i);
        unit.fraction = static_cast<Byte>(1 + i % 16);
        unit.viewAngle = static_cast<Byte>(i % 16);
        units.push_back(unit);
    }
    return units;
}

std::vector<Unit> withoutClosingMarks() {
    std::vector<Unit> units = sampleUnits(L13);
    for (std::size_t i = 0; i < units.size(); i += 2) units[i].closingMark = false;
    return units;
}

// Lone marks and stray bytes around the records, so that the search for a
// record is dropped and taken up again.
Bytes strayMarks(MapLayout layout) {
    MapBlueprint map = smallMap(layout, kZeroStamp, {});
    Bytes data = {0x80, 0x11, 0x80, 0x80, 0x80, 0x80, 0x00};
    const Bytes records = unitRecords(layout, {Unit{2}, Unit{3}});
    data.insert(data.end(), records.begin(), records.end());
    data.insert(data.end(), {0x80, 0x00, 0x00, 0x00, 0x80});
    const Bytes more = unitRecords(layout, {Unit{1}});
    data.insert(data.end(), more.begin(), more.end());
    unitsSection(map).data = data;
    return build(map);
}

// Section 6 twice: the second header is record data, not a new window.
Bytes twoUnitsHeaders(MapLayout layout, const MapStamp& stamp) {
    MapBlueprint map = smallMap(layout, stamp, {Unit{1}});
    for (std::size_t i = 0; i < map.sections.size(); ++i) {
        if (map.sections[i].number == 6) {
            map.sections.insert(map.sections.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                 Section{6, unitRecords(layout, {Unit{3}}), std::nullopt});
            break;
        }
    }
    return build(map);
}

// After the map, headers numbered 8 to 255 and 0 to 7 again, each with a
// monster's record: a count that wrapped would open the window once more.
Bytes headersWrapAround(MapLayout layout) {
    Bytes bytes = build(smallMap(layout, kZeroStamp, {Unit{2}}));
    const Bytes record = unitRecords(layout, {Unit{2}});
    for (int number = 8; number <= 255 + 8; ++number) {
        const Bytes header = sectionHeader(kZeroStamp, static_cast<Byte>(number), static_cast<std::uint32_t>(record.size()));
        bytes.insert(bytes.end(), header.begin(), header.end());
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// No section 7 after the units: the window stays open to the end.
Bytes unitsNeverClosed(MapLayout layout) {
    return build(withoutSection(smallMap(layout, kZeroStamp, {Unit{2}, Unit{4}}), kSectionAfterUnits));
}

Bytes withoutUnitsSection(MapLayout layout) {
    return build(withoutSection(smallMap(layout, kZeroStamp, {}), kUnitsSection));
}

Bytes withByte(Bytes bytes, std::size_t offset, Byte value) {
    bytes[offset] = value;
    return bytes;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fputs("usage: kovastep_fuzz_seeds DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<Unit> units13 = sampleUnits(L13);
    const std::vector<Unit> units10 = sampleUnits(L10);
    const Bytes header13 = fileHeader(L13, kZeroStamp);

    const std::vector<std::pair<std::string, Bytes>> seeds = {
        {"small13-zero-stamp", build(smallMap(L13, kZeroStamp, units13))},
        {"small13-awkward-stamp", build(smallMap(L13, kAwkwardStamp, units13))},
        {"small10-zero-stamp", build(smallMap(L10, kZeroStamp, units10))},
        {"small10-stamp", build(smallMap(L10, kStamp10, units10))},
        {"small10-awkward-stamp", build(smallMap(L10, kAwkwardStamp, units10))},
        {"small10-first-word-7", build(typicalMap(L10, kZeroStamp, units10, kTerrain, 7))},
        // The size of the units section holds 06 00 00.
        {"twenty-two-units10", build(smallMap(L10, kStamp10, manyUnits(22)))},
        {"twenty-five-units10-zero-stamp", build(smallMap(L10, kZeroStamp, manyUnits(25)))},
        {"empty-units13", build(smallMap(L13, kZeroStamp, {}))},
        {"empty-units10", build(smallMap(L10, kStamp10, {}))},
        {"no-units-section13", withoutUnitsSection(L13)},
        {"no-units-section10", withoutUnitsSection(L10)},
        {"every-level13", build(smallMap(L13, kZeroStamp, everyLevel()))},
        {"every-level10", build(smallMap(L10, kStamp10, everyLevel()))},
        {"no-closing-marks13", build(smallMap(L13, kZeroStamp, withoutClosingMarks()))},
        {"many-units13", build(smallMap(L13, kZeroStamp, manyUnits(100)))},
        {"many-units10", build(smallMap(L10, kStamp10, manyUnits(70)))},
        {"cut-before-level13", withCutRecords(L13, kZeroStamp, units13, 48 + 8)},
        {"cut-before-linked13", withCutRecords(L13, kZeroStamp, units13, 2 * 48 + 15)},
        {"cut-before-closing13", withCutRecords(L13, kAwkwardStamp, units13, 3 * 48 + 40)},
        {"cut-record10", withCutRecords(L10, kStamp10, units10, 70 + 30)},
        {"ends-in-units13", endingInUnits(L13, kZeroStamp, units13, 2 * 48 + 21)},
        {"ends-in-units10", endingInUnits(L10, kStamp10, units10, 3 * 70 + 11)},
        {"ends-after-units-header13", endingInUnits(L13, kZeroStamp, units13, 0)},
        {"stray-marks13", strayMarks(L13)},
        {"stray-marks10", strayMarks(L10)},
        {"two-units-headers13", twoUnitsHeaders(L13, kZeroStamp)},
        {"two-units-headers10", twoUnitsHeaders(L10, kStamp10)},
        {"units-never-closed13", unitsNeverClosed(L13)},
        {"units-never-closed10", unitsNeverClosed(L10)},
        {"headers-wrap-around13", headersWrapAround(L13)},
        {"templates13", build(smallMap(L13, kZeroStamp, templateUnits()))},
        {"ends-in-human13", endingInUnits(L13, kZeroStamp, templateUnits(), 48 + 11)},
        {"header-only13", header13},
        {"header-only10", fileHeader(L10, kStamp10)},
        {"short-header-20", prefix(header13, 20)},
        {"short-header-39", prefix(header13, 39)},
        {"short-signature", prefix(header13, 5)},
        {"not-a-map", withByte(header13, 3, 0x01)},
        {"layout-not-supported", withByte(header13, 12, 0x0B)},
    };
    for (const auto& [name, bytes] : seeds) {
        if (!writeFile(dir + "/" + name, bytes)) {
            std::fprintf(stderr, "kovastep_fuzz_seeds: can not write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
