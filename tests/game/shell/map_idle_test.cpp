// An idle frame of the map allocates nothing: the glow pulsing, the scroll at rest, the
// slots in view laid out. Counted through the sanitizer's allocation hook (every new and
// malloc), so only sanitized builds run it; drawing is left out, as the GL driver
// allocates on its own and the engine's drawing has its own idle tests.

#include "tests/support/allocation_counter.h"
#include "tests/game/shell/map_fixture.h"

namespace {

TEST_F(MapTest, AnIdleMapDoesNotAllocate) {
    LevelMap& map = open_map(40);
    frame(10);
    ASSERT_TRUE(map.glow()->is_inside_tree());
    long before = allocation_counter::count();
    ASSERT_GT(before, 0);
    frame(150);  // more than a whole pulse
    EXPECT_EQ(allocation_counter::count() - before, 0);
}

}  // namespace
