// The HUD over the play background at a level start, with one goal and with two, in
// English and in Chinese: hud_<goals>_<language>.png for a look by eye.

#include "tests/game/play/hud_fixture.h"

namespace {

struct ShotCase {
    const char* file;
    int level;
    const char* language;
};

class HudShot : public HudTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(HudShot, LevelStart) {
    const ShotCase& c = GetParam();
    engine::TranslationServer::set_language(c.language);
    add_background();
    start_level(c.level);
    show_hud();
    settle();
    engine::Image shot = shoot_as(c.file, tree->visible_size());
    ASSERT_EQ(shot.width(), 1080);
    // The trays' wood shows against the background at the top corners.
    EXPECT_NE(shot.pixel(144, 200), shot.pixel(540, 1200));
}

INSTANTIATE_TEST_SUITE_P(Hud, HudShot,
                         ::testing::Values(ShotCase{"hud_one_goal_en", 0, "en"}, ShotCase{"hud_two_goals_en", 11, "en"},
                                           ShotCase{"hud_one_goal_zh", 0, "zh"}, ShotCase{"hud_two_goals_zh", 11, "zh"}));

}  // namespace
