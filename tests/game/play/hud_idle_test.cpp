// A settled HUD, and one whose tray swings, spends its frames without allocating. Counted
// through the sanitizer's allocation hook, so only sanitized builds run it.

#include "tests/game/play/hud_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

TEST_F(HudTest, FramesOfARestingOrSwingingHudDoNotAllocate) {
    start_level(11);
    show_hud();
    settle();
    long before = allocation_counter::count();
    frame(60);
    EXPECT_EQ(allocation_counter::count() - before, 0) << "at rest";

    hud->step_tray()->swing(HangingTray::deg(9));
    frame(2);  // the swing's tween is made
    before = allocation_counter::count();
    frame(30);
    EXPECT_TRUE(hud->step_tray()->is_swinging());
    EXPECT_EQ(allocation_counter::count() - before, 0) << "mid-swing";
}

}  // namespace
