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
    std::vector<engine::CanvasItem*> pieces{hud->score_tray(),  hud->step_tray(),      hud->goal_tray(1),
                                            hud->level_label(), hud->booster_button(), hud->reroll_button()};
    const bool two_goals = hud->goal_tray(2) != hud->goal_tray(1);
    EXPECT_EQ(two_goals, c.level == 11);
    if (two_goals) pieces.push_back(hud->goal_tray(2));
    for (engine::CanvasItem* piece : pieces) {
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(shows_in_window(*piece)) << piece->name();
    }
    // The trays are wood, and two goal trays hang apart.
    for (HangingTray* tray :
         std::initializer_list<HangingTray*>{hud->score_tray(), hud->step_tray(), hud->goal_tray(1)})
        EXPECT_TRUE(picture::mostly(shot, picture::middle(ink_box_of(*tray), 0.5f), picture::is_warm, 0.3f))
            << tray->name();
    if (two_goals) {
        EXPECT_TRUE(picture::keeps_clear(ink_box_of(*hud->goal_tray(1)), ink_box_of(*hud->goal_tray(2))));
    }
}

INSTANTIATE_TEST_SUITE_P(Hud, HudShot,
                         ::testing::Values(ShotCase{"hud_one_goal_en", 0, "en"}, ShotCase{"hud_two_goals_en", 11, "en"},
                                           ShotCase{"hud_one_goal_zh", 0, "zh"},
                                           ShotCase{"hud_two_goals_zh", 11, "zh"}));

// The goal tray's icon and its count, the image's two children.
std::pair<engine::TextureRect*, engine::Label*> icon_and_count(const GoalTray& tray) {
    engine::TextureRect* icon = nullptr;
    engine::Label* count = nullptr;
    for (const auto& child : tray.tray_image()->children()) {
        if (auto* l = dynamic_cast<engine::Label*>(child.get())) count = l;
        if (auto* t = dynamic_cast<engine::TextureRect*>(child.get())) icon = t;
    }
    return {icon, count};
}

struct GoalCase {
    Goal goal;
    int target;
    int color;
};

// Every goal icon, with the longest counts it meets, keeps clear of its count's ink; the
// second tray of a two-goal level too. Counts are digits, the same in every language.
TEST_F(HudTest, GoalCountsKeepOffTheirIcons) {
    const GoalCase cases[] = {{Goal::CLEAR_ICE, 32, -1},   {Goal::SCORE, 2500, -1},     {Goal::COLLECT_COLOR, 88, 2},
                              {Goal::CLEAR_TOTAL, 99, -1}, {Goal::CLEAR_CUBES, 67, -1}, {Goal::CLEAR_COOKIES, 48, -1}};
    const engine::Vec2 top = {tree->visible_size().x, 220};  // the trays' band
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "goal " << int(c.goal) << " target " << c.target);
        start_level(11, [&](Level& l) {
            l.goal.kind = c.goal;
            l.goal.target = c.target;
            l.goal.color = c.color;
            l.goal2.target = c.target;
        });
        if (!hud) show_hud();
        hud->refresh();
        settle();
        for (int slot : {1, 2}) {
            auto [icon, count] = icon_and_count(*hud->goal_tray(slot));
            ASSERT_TRUE(icon && count);
            ASSERT_TRUE(icon->texture());
            EXPECT_EQ(count->text(), std::to_string(c.target));
            EXPECT_EQ(shared_ink(*icon, *count, top), 0) << "slot " << slot;
        }
    }
}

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

// Each tag hangs on the outer side of its icon, clear of the other priced button and its
// tag, and reads the right way round: the coin before the price.
TEST_F(HudTest, PriceTagsKeepOffTheOtherButton) {
    add_background();
    start_level(0);
    show_hud();
    settle();
    const engine::Vec2 size = tree->visible_size();
    engine::TextureButton* booster = hud->booster_button();
    engine::TextureButton* reroll = hud->reroll_button();
    ASSERT_TRUE(booster && reroll);
    const std::pair<engine::TextureButton*, engine::Vec2> priced[] = {{booster, hud->booster_coin_global()},
                                                                      {reroll, hud->reroll_coin_global()}};
    for (auto [own, coin] : priced) {
        engine::TextureButton* other = own == booster ? reroll : booster;
        auto* tag = own->get_node<engine::TextureRect>("PriceTag");
        auto* row = tag ? tag->get_node<engine::Control>("PriceRow") : nullptr;
        auto* price = row ? row->get_node<engine::Control>("Price") : nullptr;
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(shared_ink(*tag, *other, size), 0);
        const float outward = own == booster ? -1.f : 1.f;
        EXPECT_GT((tag->to_global(tag->size() * 0.5f).x - own->global_rect().center().x) * outward, 0);
        EXPECT_GT(price->to_global(price->size() * 0.5f).x, coin.x);
    }
}

}  // namespace
