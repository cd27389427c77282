#include "base/held.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace kovastep {
namespace {

// Room that cannot be had is null, never a throw or a wrapped-round size.
TEST(HeldRoomTest, NullWhereTheSizeCannotBeHad) {
    EXPECT_EQ(holdRoom<std::uint32_t>(std::numeric_limits<std::size_t>::max() / 2), nullptr);
    const HeldRoom<char> none = holdRoom<char>(0);
    EXPECT_NE(none, nullptr);
    HeldRoom<std::uint32_t> some = holdRoom<std::uint32_t>(1000);
    ASSERT_NE(some, nullptr);
    some[999] = 7;
    EXPECT_EQ(some[999], 7u);
}

}  // namespace
}  // namespace kovastep
