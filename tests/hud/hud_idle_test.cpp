// A settled HUD, and one whose tray swings, spends its frames without allocating. Counted
// through the sanitizer's allocation hook, so only sanitized builds run it.

#include "hud_fixture.h"
#include "tests/kit_idle/allocation_hook.h"

namespace {

TEST_F(HudTest, FramesOfARestingOrSwingingHudDoNotAllocate) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "counts allocations through the sanitizer";
#else
    allocation_hook::install();
    start_level(11);
    show_hud();
    settle();
    long before = allocation_hook::count;
    frame(60);
    EXPECT_EQ(allocation_hook::count - before, 0) << "at rest";

    hud->step_tray()->swing(HangingTray::deg(9));
    frame(2);  // the swing's tween is made
    before = allocation_hook::count;
    frame(30);
    EXPECT_TRUE(hud->step_tray()->is_swinging());
    EXPECT_EQ(allocation_hook::count - before, 0) << "mid-swing";
#endif
}

}  // namespace
