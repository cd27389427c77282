// The shipped sample maps are the fixture writer's output, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "map_fixture.h"

namespace kovastep {
namespace {

fixture::Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return fixture::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SampleMaps, ShippedFilesMatchFixtureWriter) {
    EXPECT_EQ(readFile(KOVASTEP_SAMPLES_DIR "/shallow.alm"), fixture::build(fixture::sampleMap(MapLayout::Layout13)));
    EXPECT_EQ(readFile(KOVASTEP_SAMPLES_DIR "/cross.alm"), fixture::build(fixture::sampleMap(MapLayout::Layout10)));
}

}  // namespace
}  // namespace kovastep
