// Screenshots of the map as a player meets it (the players' build): a new player, a few
// levels in, far along.

#include <algorithm>

#include "scripts/store/account_banner.h"
#include "tests/game/shell/map_fixture.h"
#include "tests/support/picture_checks.h"
#include "tests/support/build_features.h"
#include "tests/support/pretend_notch.h"

namespace {

class MapLookTest : public MapTest, public ::testing::WithParamInterface<int> {
protected:
    BuildFeatures as_players{BuildFeatures::PLAYERS};
};

TEST_P(MapLookTest, TheMapAtTheFrontier) {
    int level = GetParam();
    LevelMap& map = open_map(level - 1);
    frame(36);  // the glow halfway up its pulse
    EXPECT_EQ(map.whats_new_button(), nullptr);
    engine::Image shot = shoot_as("map_level_" + std::to_string(level), {540, 960});
    ASSERT_FALSE(shot.empty());
    // The current node shows in colour where the frontier lands.
    engine::Vec2 at = node_on_screen(map, level - 1);
    auto px = shot.pixel(int(at.x * 2), int(at.y * 2));
    EXPECT_EQ(px.a, 255);
    EXPECT_GT(px.r, px.b + 60) << "the gold current node, not grass or path";
    // The plaques' white numbers (22 bold) read on the plaque.
    for (int i : {level - 1, level})
        EXPECT_GE(contrast_of(*map.pill_label(i)), contrast::LARGE_TEXT) << "plaque " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Levels, MapLookTest, ::testing::Values(1, 7, 40));

}  // namespace

namespace {

using engine::Vec2;

// A map at a 1-based level on a view of some size and safe area.
struct Frame {
    int level;
    Vec2 view;
    int top = 0, bottom = 0;  // safe-area insets
};

std::string name_of(const Frame& f) {
    return std::to_string(f.level) + "_" + std::to_string(int(f.view.x)) + "x" + std::to_string(int(f.view.y)) +
           (f.top > 0 ? "_notch" : "");
}

class MapFrontierTest : public MapTest, public ::testing::WithParamInterface<Frame> {
protected:
    // Node i's paw (tilted, by its bounding box) and its plaque, on screen.
    static engine::Rect2 node_rect(const LevelMap& map, int i) {
        const auto& plaque = dynamic_cast<const engine::Control&>(*map.pill_label(i)->parent());
        const engine::Rect2 a = map.button(i)->global_rect(), b = plaque.global_rect();
        const Vec2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
        const Vec2 hi{std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y)};
        return {lo, hi - lo};
    }
};

TEST_P(MapFrontierTest, TheCurrentAndTheNextNodeStandClearOfThePlayerStripAndInsideTheWindow) {
    const Frame f = GetParam();
    PretendNotch phone(f.view, f.top, f.bottom);
    LevelMap& map = open_map(f.level - 1, f.view);
    frame(36);  // the glow halfway up its pulse
    engine::Image shot = shoot_as("map_frontier_" + name_of(f), f.view);
    ASSERT_FALSE(shot.empty());
    const engine::PixelRect strip = box_of(*map.top_panel());
    for (int i : {f.level - 1, f.level}) {
        SCOPED_TRACE("node of level " + std::to_string(i + 1));
        ASSERT_NE(map.button(i), nullptr);
        const engine::PixelRect node = picture::pixels_of(node_rect(map, i));
        EXPECT_TRUE(picture::keeps_clear(node, strip));
        EXPECT_TRUE(picture::lies_inside(node, picture::window(shot)));
        // As the picture shows it: the whole paw, and a number that reads on its plaque.
        const engine::PixelRect paw = ink_box_of(*map.button(i));
        EXPECT_GE(paw.height, box_of(*map.button(i)).height * 8 / 10) << picture::describe(paw);
        EXPECT_GE(contrast_of(*map.pill_label(i), f.view), contrast::LARGE_TEXT);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, MapFrontierTest,
                         ::testing::Values(Frame{7, {540, 960}}, Frame{9, {540, 960}}, Frame{2, {540, 960}},
                                           Frame{7, {540, 1170}, 47, 34}, Frame{9, {720, 1280}, 20, 0},
                                           // A desktop window pulled wide: the strip grows with the width.
                                           Frame{7, {1280, 960}}, Frame{9, {1280, 960}}, Frame{2, {1280, 960}},
                                           Frame{3, {1280, 960}}, Frame{16, {1280, 960}}, Frame{100'000, {1280, 960}},
                                           Frame{7, {1706, 960}}, Frame{9, {1706, 960}}, Frame{1, {1706, 960}},
                                           Frame{2, {1706, 960}}),
                         [](const ::testing::TestParamInfo<Frame>& info) { return "Level" + name_of(info.param); });

}  // namespace
