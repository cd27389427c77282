// Writes a map of a given size for the benchmarks: the sections of a real map
// in their usual order, a units section of realistic size, and terrain
// sections grown to make up the rest. The map is written as it is made, so a
// map of any size needs little memory.
//   kovastep_bench_map SIZE_BYTES OUT_PATH [13|10]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_units.h"
#include "map_fixture.h"

namespace {

using namespace kovastep;
using fixture::Bytes;

constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 20;
constexpr std::size_t kChunkSize = 1 << 20;
constexpr std::size_t kMostUnits = 4000;
constexpr std::size_t kBytesPerUnit = 400;  // a 300 KB map holds some 750 units

bool isTerrain(Byte number) { return number >= 1 && number <= 3; }

bool put(std::FILE* file, const Bytes& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool writeMap(std::FILE* file, const fixture::MapBlueprint& blueprint, std::size_t terrainTotal) {
    const Bytes head = fixture::build(fixture::MapBlueprint{blueprint.layout, blueprint.stamp, {},
                                                            blueprint.firstWord, blueprint.sizeWord});
    if (!put(file, head)) return false;
    std::size_t terrainLeft = terrainTotal;
    int terrainSectionsLeft = 3;
    for (const fixture::Section& section : blueprint.sections) {
        if (!isTerrain(section.number)) {
            const auto size = static_cast<std::uint32_t>(section.declaredSize.value_or(section.data.size()));
            if (!put(file, fixture::sectionHeader(blueprint.stamp, section.number, size, blueprint.firstWord)) ||
                !put(file, section.data)) {
                return false;
            }
            continue;
        }
        const std::size_t size = terrainSectionsLeft == 1 ? terrainLeft : terrainLeft / terrainSectionsLeft;
        terrainLeft -= size;
        --terrainSectionsLeft;
        if (!put(file, fixture::sectionHeader(blueprint.stamp, section.number, static_cast<std::uint32_t>(size),
                                              blueprint.firstWord))) {
            return false;
        }
        std::uint32_t seed = section.number * 100000u;
        for (std::size_t done = 0; done < size; done += kChunkSize) {
            const Bytes chunk = fixture::layerData(blueprint.layout, section.number, std::min(kChunkSize, size - done), seed++);
            if (!put(file, chunk)) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: kovastep_bench_map SIZE_BYTES OUT_PATH [13|10]\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const unsigned long long size = std::strtoull(argv[1], &end, 10);
    const std::string layoutName = argc == 4 ? argv[3] : "13";
    if (*end != '\0' || (layoutName != "13" && layoutName != "10")) {
        std::fputs("usage: kovastep_bench_map SIZE_BYTES OUT_PATH [13|10]\n", stderr);
        return 2;
    }
    const MapLayout layout = layoutName == "13" ? MapLayout::Layout13 : MapLayout::Layout10;
    const MapStamp stamp = layout == MapLayout::Layout13 ? MapStamp{0x00, 0x00, 0x00, 0x00}
                                                         : MapStamp{0x32, 0x00, 0x10, 0x14};

    const std::size_t unitCount = std::min<std::size_t>(kMostUnits, size / kBytesPerUnit);
    const fixture::MapBlueprint blueprint = fixture::typicalMap(layout, stamp, bench::realisticUnits(unitCount), 0);
    std::size_t fixedPart = kFileHeaderSize;
    for (const fixture::Section& section : blueprint.sections) fixedPart += kSectionHeaderSize + section.data.size();
    // Each terrain section's size must fit its header's 32 bits.
    if (size < fixedPart || size - fixedPart > 3 * std::size_t{0xFFFFFFFF}) {
        std::fprintf(stderr, "kovastep_bench_map: a map of %llu units needs %zu to %zu bytes\n",
                     static_cast<unsigned long long>(unitCount), fixedPart, fixedPart + 3 * std::size_t{0xFFFFFFFF});
        return 2;
    }

    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) {
        std::perror(argv[2]);
        return 1;
    }
    const bool written = writeMap(file, blueprint, size - fixedPart);
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
