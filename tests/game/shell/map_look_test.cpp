// Screenshots of the map as a player meets it (the players' build): a new player, a few
// levels in, far along.

#include "tests/game/shell/map_fixture.h"
#include "tests/support/build_features.h"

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
