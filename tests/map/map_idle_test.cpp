// An idle frame of the map allocates nothing: the glow pulsing, the scroll at rest, the
// slots in view laid out. Counted through the sanitizer's allocation hook (every new and
// malloc), so only sanitized builds run it; drawing is left out, as the GL driver
// allocates on its own and the engine's drawing has its own idle tests.

#include "tests/kit_idle/allocation_hook.h"
#include "map_fixture.h"

namespace {

TEST_F(MapTest, AnIdleMapDoesNotAllocate) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "counts allocations through the sanitizer";
#else
    allocation_hook::install();
    LevelMap& map = open_map(40);
    frame(10);
    ASSERT_TRUE(map.glow()->is_inside_tree());
    long before = allocation_hook::count;
    ASSERT_GT(before, 0);
    frame(150);  // more than a whole pulse
    EXPECT_EQ(allocation_hook::count - before, 0);
#endif
}

}  // namespace
