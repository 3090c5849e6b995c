/*
 * Checks how a display's safe rectangle and the window's rectangle become insets in canvas units,
 * first through compute alone and then through the queries on a control. Those queries read values
 * held by engine::OS, which outlive a test, so they are cleared at the end.
 */
#include "scripts/kit/safe_area.h"

#include <gtest/gtest.h>

#include "engine/base/os.h"
#include "engine/ui/control.h"
#include "engine/core/scene_tree.h"
#include "tests/support/pretend_notch.h"

TEST(SafeArea, Arithmetic) {
    // A safe area 132 pixels below the top of a 1170-pixel-high window on a 960-unit canvas.
    auto in = SafeArea::compute({0, 132, 540, 1038}, {0, 0, 540, 1170}, 540, 960);
    // 132 pixels at 960 / 1170 units each make about 108.3.
    EXPECT_FLOAT_EQ(in.top, 132.f * 960.f / 1170.f);
    EXPECT_FLOAT_EQ(in.left, 0);
    EXPECT_FLOAT_EQ(in.bottom, 0);
    // The canvas has 2 units to a pixel: 10 pixels on the left and 120 - 110 = 10 on the right
    // give 20 each.
    auto sides = SafeArea::compute({10, 0, 100, 200}, {0, 0, 120, 200}, 240, 400);
    EXPECT_FLOAT_EQ(sides.left, 20);
    EXPECT_FLOAT_EQ(sides.right, 20);
}

TEST(SafeArea, NothingReportedMeansNoInsets) {
    auto none = SafeArea::compute({0, 0, 0, 0}, {0, 0, 540, 960}, 540, 960);
    EXPECT_FLOAT_EQ(none.top + none.bottom + none.left + none.right, 0);
    // An empty window would otherwise mean dividing by zero.
    auto no_window = SafeArea::compute({0, 40, 540, 900}, {0, 0, 0, 0}, 540, 960);
    EXPECT_FLOAT_EQ(no_window.top, 0);
}

TEST(SafeArea, TheInsetsFollowWhatTheDisplayReports) {
    engine::SceneTree tree;
    auto& c = tree.root().add_child(std::make_unique<engine::Control>());
    engine::OS::set_display_safe_area({0, 100, 540, 800});
    engine::OS::set_window_rect({0, 0, 540, 960});
    EXPECT_FLOAT_EQ(SafeArea::top(c), 100);
    EXPECT_FLOAT_EQ(SafeArea::bottom(c), 60);
    {
        // Overrides the display only within this block.
        PretendNotch phone({540, 960}, 60, 34);
        EXPECT_FLOAT_EQ(SafeArea::top(c), 60);
        EXPECT_FLOAT_EQ(SafeArea::bottom(c), 34);
        EXPECT_FLOAT_EQ(SafeArea::left(c) + SafeArea::right(c), 0);
    }
    EXPECT_FLOAT_EQ(SafeArea::top(c), 100) << "the display's own safe area is back";
    engine::OS::set_display_safe_area({});
    EXPECT_FLOAT_EQ(SafeArea::top(c), 0);
    engine::OS::set_window_rect({});
}

TEST(SafeArea, AControlOutsideAWindowHasNoInsets) {
    PretendNotch phone({540, 960}, 60, 34);
    engine::Control loose;
    EXPECT_FLOAT_EQ(SafeArea::top(loose), 0);
    EXPECT_FLOAT_EQ(SafeArea::bottom(loose), 0);
}
