// The HUD over the play background at a level start, with one goal and with two, in
// English and in Chinese: hud_<goals>_<language>.png for a look by eye.

#include <algorithm>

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
    // Every tray, the level number and both priced buttons show whole inside the window.
    std::vector<engine::CanvasItem*> pieces{hud->score_tray(), hud->step_tray(), hud->goal_tray(1),
                                            hud->level_label(), hud->booster_button(), hud->reroll_button()};
    const bool two_goals = hud->goal_tray(2) != hud->goal_tray(1);
    EXPECT_EQ(two_goals, c.level == 11);
    if (two_goals) pieces.push_back(hud->goal_tray(2));
    for (engine::CanvasItem* piece : pieces) {
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(shows_in_window(*piece)) << piece->name();
    }
    // The trays are wood, and two goal trays hang apart.
    for (HangingTray* tray : std::initializer_list<HangingTray*>{hud->score_tray(), hud->step_tray(), hud->goal_tray(1)})
        EXPECT_TRUE(picture::mostly(shot, picture::middle(ink_box_of(*tray), 0.5f), picture::is_warm, 0.3f)) << tray->name();
    if (two_goals) {
        EXPECT_TRUE(picture::keeps_clear(ink_box_of(*hud->goal_tray(1)), ink_box_of(*hud->goal_tray(2))));
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, HudShot,
                         ::testing::Values(ShotCase{"hud_one_goal_en", 0, "en"}, ShotCase{"hud_two_goals_en", 11, "en"},
                                           ShotCase{"hud_one_goal_zh", 0, "zh"}, ShotCase{"hud_two_goals_zh", 11, "zh"}));

// Lowest 2x row that `ink` paints, -1 for none.
int lowest_row(const std::vector<bool>& ink, int width) {
    for (size_t i = ink.size(); i-- > 0;)
        if (ink[i]) return int(i) / width;
    return -1;
}

// Each price tag hangs beside its button's icon and keeps clear of the screen's bottom edge.
TEST_F(HudTest, PriceTagsKeepOffTheirIconsAndTheBottomEdge) {
    constexpr int MIN_GAP = 12;  // px above the bottom edge
    add_background();
    start_level(0);
    show_hud();
    settle();
    const engine::Vec2 size = tree->visible_size();
    const int width = int(size.x * 2);
    for (engine::TextureButton* button : {hud->booster_button(), hud->reroll_button()}) {
        ASSERT_NE(button, nullptr);
        auto* tag = button->get_node<engine::TextureRect>("PriceTag");
        ASSERT_NE(tag, nullptr);
        const std::vector<bool> tag_ink = ink_of(*tag, size);
        int icon_under_tag = 0;
        tag->set_visible(false);
        const std::vector<bool> icon_ink = ink_of(*button, size);
        tag->set_visible(true);
        for (size_t i = 0; i < tag_ink.size(); ++i) icon_under_tag += tag_ink[i] && icon_ink[i];
        const long painted = std::count(icon_ink.begin(), icon_ink.end(), true);
        ASSERT_GT(painted, 0);
        // Only the tag's string end may touch the icon's rim.
        EXPECT_LE(icon_under_tag, painted / 20);
        EXPECT_LE(lowest_row(tag_ink, width), int(size.y - MIN_GAP) * 2);
    }
}

}  // namespace
