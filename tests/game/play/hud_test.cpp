// The HUD over real rounds: counters that advance only when told, refresh from the rules,
// one and two goals, routing for flyers, the gear, the priced buttons and the safe area.

#include <functional>
#include <optional>
#include <utility>

#include "engine/base/log.h"
#include "tests/game/play/hud_fixture.h"
#include "scripts/rules/economy.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/shared_textures.h"
#include "scripts/play/tile.h"
#include "tests/support/game_logic_peer.h"
#include "tests/support/pretend_notch.h"

namespace {

// The tint an enabled button must carry. White leaves the image as it is, and a button switched
// off by the board carries Hud::DISABLED_TINT instead.
constexpr engine::Color WHITE{1, 1, 1, 1};

// Compares positions within a thousandth of a pixel, because global points pass through float
// scaling and would seldom match bit for bit.
void expect_near(engine::Vec2 actual, engine::Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class HudRound : public HudTest {
protected:
    // A level without chance specials, so every cleared cat counts towards the goals.
    void start_plain(int index) {
        start_level(index, [](Level& l) { l.rainbow_chance = l.line_clear_chance = l.sparkle_chance = 0; });
        // The rules object holds these chances in members of its own, so they are zeroed here as
        // well as in the level above. A special that turned up in a later refill would clear cats
        // outside the plain matches.
        logic->rainbow_chance = logic->line_clear_chance = logic->sparkle_chance = 0;
        // The board has already been dealt by now, so specials that are on it have to be removed
        // from every cell too.
        std::vector<Cell> all;
        for (int i = 0; i < Board::CELLS; ++i) all.push_back(Board::cell_at(i));
        logic->board->clear_specials(all);
    }
    // Finds the first legal swap in cell order, or nothing when the board has none. Looking only
    // right and down still covers each neighbouring pair once: (2,3) with (3,3) is tried from
    // (2,3), so looking left from (3,3) would repeat it.
    std::optional<std::pair<Cell, Cell>> legal_swap() {
        for (int i = 0; i < Board::CELLS; ++i) {
            Cell a = Board::cell_at(i);
            for (Cell b : {Cell{a.x + 1, a.y}, Cell{a.x, a.y + 1}})
                if (Board::in_bounds(b) && GameLogicPeer::is_legal_swap(*logic, a, b)) return std::pair{a, b};
        }
        return std::nullopt;
    }
    // What the flyers do as each cleared cat and each broken obstacle lands.
    void land_flyers() {
        // Replays every step of the last move, cascades included. Points are added cat by cat: a
        // step with three cleared cats at 10 points each makes three add_score(10) calls, 30 in
        // all.
        for (const StepRecord& step : logic->last_steps) {
            for (int color : step.cleared_colors) {
                hud->add_score(step.points_each);
                // Slot 0 means that no goal counts this cat, and it has to be filtered out here:
                // bump_goal_slot(0) would credit the first goal.
                if (int slot = hud->goal_slot_for(color)) hud->bump_goal_slot(slot);
            }
            land_items(step.ice_cleared.size(), Goal::CLEAR_ICE);
            land_items(step.cubes_broken.size(), Goal::CLEAR_CUBES);
            // A cookie that only lost a layer counts towards the cookie goal just like one that
            // broke, so both lists are added up.
            land_items(step.cookies_broken.size() + step.cookies_peeled.size(), Goal::CLEAR_COOKIES);
        }
    }
    // Lands one item at a time, as flyers do, and asks for the slot each time. A count of zero
    // does nothing, and a kind that no goal counts gives slot 0 and is dropped.
    void land_items(size_t count, Goal kind) {
        for (size_t i = 0; i < count; ++i)
            if (int slot = hud->goal_slot_for_kind(kind)) hud->bump_goal_slot(slot);
    }
    // The text a goal tray should show. It stops at zero when the goal is overshot: target 40 with
    // progress 55 gives "0", not "-15".
    static std::string remaining(int target, int progress) { return std::to_string(std::max(target - progress, 0)); }
    // Takes the middle in the button's own coordinates and maps it to the screen, so that scaled
    // and shifted buttons are hit in their centre too.
    void click_button(const engine::Control& button) { click(button.to_global(button.size() * 0.5f)); }
};

TEST_F(HudRound, ShownCountersAddUpAndResetToZero) {
    start_level(8);
    show_hud();
    // set_score replaces the shown value and add_score adds to it, so 50 and then 10 must give 60,
    // both in the counter and on the tray.
    hud->set_score(50);
    hud->add_score(10);
    EXPECT_EQ(hud->shown_score(), 60);
    EXPECT_EQ(hud->score_tray()->get_value(), 60);
    hud->bump_goal_slot(1);
    hud->bump_goal_slot(1);
    hud->bump_goal_slot(2);
    EXPECT_EQ(hud->shown_goal(), 2);
    EXPECT_EQ(hud->shown_goal2(), 1);
    EXPECT_EQ(hud->goal_tray(1)->count_text(), remaining(logic->goal.target, 2));
    EXPECT_EQ(hud->goal_tray(2)->count_text(), remaining(logic->goal2.target, 1));
    hud->bump_goal_slot(0);  // any slot but 2 is the first goal's
    EXPECT_EQ(hud->shown_goal(), 3);
    // reset() clears the three counters but leaves the trays alone. They take the new values at
    // the next refresh() or set_score().
    hud->reset();
    EXPECT_EQ(hud->shown_score(), 0);
    EXPECT_EQ(hud->shown_goal(), 0);
    EXPECT_EQ(hud->shown_goal2(), 0);
    EXPECT_EQ(hud->score_tray()->get_value(), 60) << "the trays keep their last values";
    // Lets the swings started by the bumps above die down. Otherwise the last two checks would see
    // old motion rather than the effect of the new values.
    settle();
    hud->refresh();  // the next level's values do not swing the trays
    hud->set_score(0);
    EXPECT_FALSE(hud->score_tray()->is_swinging());
    EXPECT_FALSE(hud->goal_tray(1)->is_swinging());
}

TEST_F(HudRound, MovesFollowTheRulesWhileScoreAndGoalsWaitForTheFlyers) {
    // Both levels have two goals, which the assertion below confirms before goal tray 2 is read.
    for (int index : {8, 11}) {
        SCOPED_TRACE(index);
        start_plain(index);
        show_hud();
        ASSERT_TRUE(logic->has_second_goal());
        // Plays up to four moves but stops as soon as the round is won or lost, since the checks
        // inside expect a round that still accepts a swap.
        for (int move = 0; move < 4 && logic->status == GameLogic::Status::PLAYING; ++move) {
            SCOPED_TRACE(move);
            // Brings the trays to rest, so that the swing seen after refresh() can only come from
            // this move.
            settle();
            const int score_before = hud->shown_score();
            auto swap = legal_swap();
            ASSERT_TRUE(swap);
            ASSERT_TRUE(logic->try_swap(swap->first, swap->second));
            hud->refresh();
            EXPECT_EQ(hud->step_tray()->get_value(), logic->moves_left);
            EXPECT_TRUE(hud->step_tray()->is_swinging()) << "a move was spent";
            EXPECT_EQ(hud->shown_score(), score_before) << "nothing landed yet";
            // Makes sure the swap did score. Without points, the unchanged score in the check
            // before would prove nothing.
            EXPECT_LT(hud->shown_score(), logic->score);
            land_flyers();
            // Once everything has landed, the sum of the single additions must equal the score of
            // the rules. This also makes the HUD start the next move level with them.
            EXPECT_EQ(hud->shown_score(), logic->score);
            EXPECT_EQ(hud->score_tray()->get_value(), logic->score);
            EXPECT_EQ(hud->goal_tray(1)->count_text(), remaining(logic->goal.target, logic->goal_progress()));
            EXPECT_EQ(hud->goal_tray(2)->count_text(), remaining(logic->goal2.target, logic->goal_progress2()));
        }
        // queue_free() only marks the HUD, and the frame after it carries out the removal. The
        // next level then builds its own HUD without the old one beside it.
        hud->queue_free();
        frame();
    }
}

TEST_F(HudRound, ScoreGoalCountsTheShownScore) {
    start_level(0, [](Level& l) {
        l.goal.kind = Goal::SCORE;
        l.goal.target = 40;
        // A target of zero switches the second goal off, which leaves the score goal alone on its
        // tray.
        l.goal2.target = 0;
    });
    show_hud();
    // A landed item must not count towards a score goal, so the tray stays at 40. Only the shown
    // score moves it: 15 points leave 25, and 55 points pass the target and show 0.
    hud->bump_goal_slot(1);
    EXPECT_EQ(hud->goal_tray(1)->count_text(), "40");
    hud->add_score(15);
    EXPECT_EQ(hud->goal_tray(1)->count_text(), "25");
    hud->set_score(55);
    EXPECT_EQ(hud->goal_tray(1)->count_text(), "0");
}

TEST_F(HudRound, OneGoalHangsInTheMiddleTwoGoalsSideBySide) {
    start_level(0);
    ASSERT_FALSE(logic->has_second_goal());
    show_hud();
    // 270 is the middle of the 540 wide screen.
    EXPECT_FLOAT_EQ(hud->goal_tray(1)->global_rect().center().x, 270);
    EXPECT_FALSE(hud->goal_tray(2) != hud->goal_tray(1)) << "slot 2 falls back to the only goal";
    // goal_tray(2) hands out the first tray here and so cannot tell whether a second one is on
    // show. The HUD's children are searched instead, each visible goal tray adding 1.
    int visible_goal_trays = 0;
    for (const auto& child : hud->children())
        if (auto* tray = dynamic_cast<const GoalTray*>(child.get())) visible_goal_trays += tray->is_visible();
    EXPECT_EQ(visible_goal_trays, 1);

    start_level(11);
    ASSERT_TRUE(logic->has_second_goal());
    // The HUD built for the one-goal level is kept, so it has to be given the new level before
    // refresh() can hang the second tray and change the number.
    hud->current_level = level;
    hud->refresh();
    // Gives the layout a frame to move the trays before their rectangles are read.
    frame();
    GoalTray* first = hud->goal_tray(1);
    GoalTray* second = hud->goal_tray(2);
    ASSERT_NE(first, second);
    EXPECT_TRUE(second->is_visible());
    EXPECT_FLOAT_EQ(first->global_rect().center().x, 270 - Hud::DUAL_TRAY_DX);
    EXPECT_FLOAT_EQ(second->global_rect().center().x, 270 + Hud::DUAL_TRAY_DX);
    // Levels are indexed from zero but numbered for the player from one, so index 11 shows "12".
    EXPECT_EQ(hud->level_label()->text(), "12");
}

// One goal and the icon it should show. The icon is a function of the assets, looked up only when
// the case is checked, and colour -1 stands for goals that have no colour.
struct IconCase {
    Goal goal;
    int color;
    std::function<engine::TextureRef(const GameAssets&)> expected;
};

TEST_F(HudRound, EachGoalKindShowsItsIconAndAnUnknownOneNone) {
    // Colours 9 and 10 test the edge of the cat textures: 9 still has an icon, while 10 must give
    // an empty one instead of reading past the textures.
    const IconCase cases[] = {
        {Goal::CLEAR_ICE, -1, [](const GameAssets& a) { return a.tile_art->ice; }},
        {Goal::SCORE, -1, [](const GameAssets& a) { return a.fish; }},
        {Goal::COLLECT_COLOR, 3, [](const GameAssets& a) { return a.cat_textures[3]; }},
        {Goal::COLLECT_COLOR, 9, [](const GameAssets& a) { return a.cat_textures[9]; }},
        {Goal::COLLECT_COLOR, 10, [](const GameAssets&) { return engine::TextureRef(); }},
        {Goal::CLEAR_TOTAL, -1, [](const GameAssets& a) { return a.cat_textures[Board::RAINBOW]; }},
        {Goal::CLEAR_CUBES, -1, [](const GameAssets& a) { return a.cat_textures[Board::CUBE]; }},
        {Goal::CLEAR_COOKIES, -1, [](const GameAssets& a) { return a.cookie_goal; }},
    };
    // A level with two goals, so that goal_tray(2) is a tray of its own whose goal can be swapped
    // for each case in turn.
    start_level(11);
    show_hud();
    for (const IconCase& c : cases) {
        // Packs kind and colour into one number for the failure message: a kind of value 2 with
        // colour 9 reads 209.
        SCOPED_TRACE(static_cast<int>(c.goal) * 100 + c.color);
        logic->goal2.kind = c.goal;
        logic->goal2.color = c.color;
        hud->refresh();
        EXPECT_EQ(hud->goal_tray(2)->icon(), c.expected(*assets));
    }
    // The loop ended on the cookie goal. This rules out that its comparison passed because both
    // textures were empty.
    EXPECT_TRUE(hud->goal_tray(2)->icon() != nullptr);
    engine::LogCapture log;
    // A value outside the goal kinds must leave an error in the log and take the old icon off the
    // tray, so that no wrong picture stays up.
    logic->goal.kind = static_cast<Goal>(9);
    hud->refresh();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "goal HUD: unhandled goal 9"));
    EXPECT_FALSE(hud->goal_tray(1)->icon());
}

TEST_F(HudRound, ACatArtChangeReachesTheGoalIconsAtTheNextRefresh) {
    start_level(8);
    show_hud();
    ASSERT_EQ(logic->goal2.kind, Goal::COLLECT_COLOR);
    const engine::TextureRef classic = hud->goal_tray(2)->icon();
    ASSERT_TRUE(classic);
    const engine::TextureRef booster_image = hud->booster_button()->texture_normal();
    // Loading another set changes the textures in the assets, but the tray shows its old icon
    // until refresh() fetches the new one.
    assets->load_all(CatArt::VARIANT_WOOD);
    hud->refresh();
    EXPECT_NE(hud->goal_tray(2)->icon(), classic);
    EXPECT_EQ(hud->goal_tray(2)->icon(), assets->cat_textures[logic->goal2.color]);
    EXPECT_EQ(hud->booster_button()->texture_normal(), booster_image) << "the rainbow is the same in every set";
}

// A level, an obstacle and the slot expected to count it, where 0 means that neither goal does.
struct RouteCase {
    int index;
    Goal kind;
    int slot;
};

TEST_F(HudRound, ObstaclesRouteToTheGoalThatCountsThem) {
    const RouteCase cases[] = {
        {11, Goal::CLEAR_ICE, 1}, {11, Goal::CLEAR_COOKIES, 2}, {11, Goal::CLEAR_CUBES, 0},
        {8, Goal::CLEAR_ICE, 1},  {8, Goal::CLEAR_COOKIES, 0},  {8, Goal::CLEAR_CUBES, 0},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.index * 100 + static_cast<int>(c.kind));
        start_level(c.index);
        // The HUD is built for the first case only. Later cases change the level without a
        // refresh, so the slot has to come from the current rules and not from what the trays
        // showed last.
        Hud& h = hud ? *hud : show_hud();
        EXPECT_EQ(h.goal_slot_for_kind(c.kind), c.slot);
    }
    // The last case left level index 8 running, so level 11 is started again before its second
    // tray is checked.
    start_level(11);
    hud->refresh();
    EXPECT_NE(hud->goal_tray(2), hud->goal_tray(1)) << "goal tray 2 exists on level 12";
}

TEST_F(HudRound, CatsRouteByColourFirstMatchWins) {
    struct Case {
        const char* name;
        Goal goal;
        int color;
        Goal goal2;
        int color2;
        int target2;
        // The expected slot by colour: {0, 0, 0, 0, 2} sends colour 4 to the second goal and the
        // other four nowhere.
        std::array<int, 5> slots;  // for colours 0-4
    };
    // The first goal is asked first and takes what it can. With colour 1 in both goals, slot 2
    // gets nothing, and a goal for every cat leaves nothing for colour 3. In the last case colour
    // 0 fits the second goal, but its target of 0 means there is no such goal.
    const Case cases[] = {
        {"ice, then colour 4", Goal::CLEAR_ICE, -1, Goal::COLLECT_COLOR, 4, 20, {0, 0, 0, 0, 2}},
        {"colour 2 alone", Goal::COLLECT_COLOR, 2, Goal::CLEAR_ICE, -1, 0, {0, 0, 1, 0, 0}},
        {"colour 1, then colour 1", Goal::COLLECT_COLOR, 1, Goal::COLLECT_COLOR, 1, 9, {0, 1, 0, 0, 0}},
        {"every cat, then colour 3", Goal::CLEAR_TOTAL, -1, Goal::COLLECT_COLOR, 3, 9, {1, 1, 1, 1, 1}},
        {"second colour without a second goal", Goal::CLEAR_ICE, -1, Goal::COLLECT_COLOR, 0, 0, {0, 0, 0, 0, 0}},
    };
    start_level(0);
    show_hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The goals are changed directly in the rules with no refresh() after it, because routing
        // must read them at the moment a cat lands.
        logic->goal.kind = c.goal;
        logic->goal.color = c.color;
        logic->goal2.kind = c.goal2;
        logic->goal2.color = c.color2;
        logic->goal2.target = c.target2;
        for (int color = 0; color < 5; ++color) EXPECT_EQ(hud->goal_slot_for(color), c.slots[color]) << color;
    }
}

TEST_F(HudRound, GearAndLevelNumberSitAtTheBottomLeft) {
    start_level(11);
    show_hud();
    auto* gear = hud->get_node<engine::TextureButton>("GearRow/Gear");
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(gear->texture_normal());
    // The gear is 48 pixels square and keeps 20 pixels to the left and bottom edges, so its top is
    // at 960 - 20 - 48 = 892.
    EXPECT_EQ(gear->global_rect(), (engine::Rect2{{20, 960 - 20 - 48}, {48, 48}}));
    const engine::Rect2 number = hud->level_label()->global_rect();
    EXPECT_FLOAT_EQ(number.position.x, 20);
    // The number ends at 886, which leaves 6 pixels between it and the top of the gear at 892.
    EXPECT_FLOAT_EQ(number.end().y, 960 - 74);
    int settings = 0;
    hud->settings_requested.connect([&] { ++settings; });
    click_button(*gear);
    EXPECT_EQ(settings, 1);
}

TEST_F(HudRound, SafeAreaRaisesTheBottomAndLowersTheTrays) {
    // Takes 60 pixels off the top and 34 off the bottom. It has to be in place before show_hud(),
    // so that the HUD is laid out with these insets.
    PretendNotch phone({540, 960}, 60, 34);
    start_level(11);
    show_hud();
    // Only the bottom edge moves, from 960 to 926. The top stays at 0, and the trays get below the
    // notch by longer ropes instead.
    EXPECT_EQ(hud->global_rect(), (engine::Rect2{{0, 0}, {540, 960 - 34}}));
    EXPECT_FLOAT_EQ(hud->score_tray()->rope_len(), 100);
    EXPECT_FLOAT_EQ(hud->score_tray()->global_rect().position.y, 0) << "ropes hang from the physical top";
    EXPECT_FLOAT_EQ(hud->goal_tray(2)->rope_len(), GoalTray::GOAL_ROPE_LEN + 60);
    EXPECT_FLOAT_EQ(hud->get_node<engine::TextureButton>("GearRow/Gear")->global_rect().end().y, 960 - 34 - 20);
    const engine::TextureButton* booster = hud->booster_button();
    // (36, 72) is the bottom centre of the 72 pixel button and the point it is scaled about, so
    // the scale does not shift it. It lands at x 214, y 906.
    expect_near(booster->to_global({36, 72}), {270 - 56, 960 - 34 - 20});
}

TEST_F(HudRound, PricedButtonsCarryTheirTagsAndPrices) {
    start_level(0);
    show_hud();
    // What sets the two buttons apart: dx is the distance from the middle of the screen, and coin
    // is the centre the HUD reports. The cases read live buttons, so they can only be filled in
    // after show_hud().
    struct Case {
        engine::TextureButton* button;
        engine::TextureRef image;
        float dx;
        int cost;
        engine::Vec2 coin;
    };
    const Case cases[] = {
        {hud->booster_button(), assets->cat_textures[Board::RAINBOW], -56, Economy::RAINBOW_BOOSTER_COST,
         hud->booster_coin_global()},
        {hud->reroll_button(), SharedTextures::load(UITheme::REROLL_ICON_PATH), 56, Economy::REROLL_COST,
         hud->reroll_coin_global()},
    };
    const engine::TextureRef tag_image = SharedTextures::load(UITheme::BOOSTER_TAG_PATH);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        ASSERT_NE(c.button, nullptr);
        EXPECT_TRUE(c.image);
        EXPECT_EQ(c.button->texture_normal(), c.image);
        // 72 px at a scale of 0.8 about the bottom centre, 20 px above the bottom.
        expect_near(c.button->to_global({0, 0}), {270 + c.dx - 28.8f, 940 - 57.6f});
        // Two opposite corners fix both position and scale. For the booster they are (185.2,
        // 882.4) and (242.8, 940), 57.6 pixels apart each way.
        expect_near(c.button->to_global({72, 72}), {270 + c.dx + 28.8f, 940});
        auto* tag = c.button->get_node<engine::TextureRect>("PriceTag");
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->texture(), tag_image);
        // Each tag on the outer side of its icon: the booster's mirrored, turned the other way.
        const float outward = c.dx < 0 ? -1.f : 1.f;
        EXPECT_FLOAT_EQ(tag->rotation(), HangingTray::deg(Hud::BOOSTER_TAG_ROT) * outward);
        EXPECT_FLOAT_EQ(tag->scale().x, outward);
        auto* price = tag->get_node<engine::Label>("PriceRow/Price");
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->shown_text(), std::to_string(c.cost));
        // The coin sits on the tag, left of its middle, low on the button's outer side.
        const engine::Vec2 tag_mid = tag->to_global(tag->size() * 0.5f);
        // The coin is left of the middle on both tags, so the mirroring of the booster's tag must
        // not carry over to the row inside it.
        EXPECT_LT(c.coin.x, tag_mid.x);
        EXPECT_NEAR(c.coin.y, tag_mid.y, 12);
        // Multiplying by the side lets one check serve both buttons. The booster's coin lies left
        // of x 214, and its negative distance times -1 comes out positive.
        EXPECT_GT((c.coin.x - (270 + c.dx)) * outward, 0);
    }
}

TEST_F(HudRound, CoinCentresAreZeroBeforeTheButtonsExist) {
    // This HUD never gets build() or rules, so the getters have to cope with absent buttons, trays
    // and goals and give back zero or null.
    Hud unbuilt;
    EXPECT_EQ(unbuilt.booster_coin_global(), (engine::Vec2{0, 0}));
    EXPECT_EQ(unbuilt.reroll_coin_global(), (engine::Vec2{0, 0}));
    EXPECT_EQ(unbuilt.booster_button(), nullptr);
    EXPECT_EQ(unbuilt.goal_tray(2), nullptr);
    EXPECT_EQ(unbuilt.goal_slot_for(0), 0);
}

// Describes a button by pointers to its getter and its signal, so that one test body can run the
// same cycle for both: usable, used up, usable again.
struct AvailabilityCase {
    const char* name;
    engine::TextureButton* (Hud::*button)() const;
    engine::Signal<> Hud::*signal;
    std::function<void(Board&)> use_up;   // leaves the board where the button cannot help
    std::function<void(Board&)> restore;  // gives it something to do again
};

TEST_F(HudRound, PricedButtonsPressOnlyWhileTheBoardLetsThemHelp) {
    const AvailabilityCase cases[] = {
        {"booster: two rainbows", &Hud::booster_button, &Hud::booster_requested,
         [](Board& b) {
             b.set_cell({2, 2}, Board::RAINBOW);
             b.set_cell({6, 6}, Board::RAINBOW);
         },
         [](Board& b) {
             b.set_cell({6, 6}, 1);
         }},
        {"reroll: no cats", &Hud::reroll_button, &Hud::reroll_requested,
         [](Board& b) {
             // Empties the whole board and leaves a single cube, which shows that an obstacle does
             // not count as a cat to reroll.
             for (int i = 0; i < Board::CELLS; ++i) b.set_cell(Board::cell_at(i), Board::VOID);
             b.set_cell({4, 4}, Board::CUBE);
         },
         [](Board& b) {
             b.set_cell({3, 3}, 2);
         }},
    };
    for (const AvailabilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain board holds no specials, so the booster starts with no rainbow counted against
        // it.
        start_plain(0);
        show_hud();
        engine::TextureButton& button = *(hud->*c.button)();
        int pressed = 0;
        (hud->*c.signal).connect([&] { ++pressed; });
        EXPECT_FALSE(button.is_disabled());
        EXPECT_EQ(button.modulate(), WHITE);
        click_button(button);
        EXPECT_EQ(pressed, 1);

        c.use_up(*logic->board);
        // The cells were changed behind the HUD's back. The button takes on its new state only
        // when refresh() looks at the board again.
        hud->refresh();
        EXPECT_TRUE(button.is_disabled());
        EXPECT_EQ(button.modulate(), Hud::DISABLED_TINT);
        click_button(button);
        EXPECT_EQ(pressed, 1);

        c.restore(*logic->board);
        hud->refresh();
        EXPECT_FALSE(button.is_disabled());
        EXPECT_EQ(button.modulate(), WHITE);
        // Removes the HUD while the counter its signal writes to still exists, and lets the next
        // case start with a new one.
        hud->queue_free();
        frame();
    }
}

TEST_F(HudRound, OneRainbowLeavesRoomAndTheRerollIgnoresRainbows) {
    start_plain(0);
    show_hud();
    logic->board->set_cell({2, 2}, Board::RAINBOW);
    // Two rainbows are the limit, so with one on the board the booster still has something to add.
    // The second one, placed below, switches it off.
    hud->refresh_booster();
    EXPECT_FALSE(hud->booster_button()->is_disabled());
    logic->board->set_cell({6, 6}, Board::RAINBOW);
    hud->refresh_booster();
    // The reroll has a refresh of its own. It needs updating here too, or its check would only
    // show the state from before the rainbows.
    hud->refresh_reroll();
    EXPECT_TRUE(hud->booster_button()->is_disabled());
    EXPECT_FALSE(hud->reroll_button()->is_disabled());
}

TEST_F(HudRound, ABusyPricedButtonStaysBusyThroughARefresh) {
    start_level(0);
    show_hud();
    engine::TextureButton& booster = *hud->booster_button();
    int pressed = 0;
    hud->booster_requested.connect([&] { ++pressed; });
    // Busy is a second reason for a button to be off, besides the board. The board would allow the
    // booster here, so a refresh() that looked only at the board would wrongly switch it on in the
    // middle of an action.
    ASSERT_TRUE(UITheme::begin_busy(&booster));
    hud->refresh();
    EXPECT_TRUE(UITheme::is_busy(booster));
    EXPECT_TRUE(booster.is_disabled());
    click_button(booster);
    EXPECT_EQ(pressed, 0) << "a busy button sends nothing";
    UITheme::end_busy(&booster);
    // Two rainbows use the booster up. That it is still off after end_busy() is then the board's
    // decision, which the tint confirms.
    logic->board->set_cell({1, 1}, Board::RAINBOW);
    logic->board->set_cell({7, 7}, Board::RAINBOW);
    hud->refresh();
    EXPECT_TRUE(booster.is_disabled()) << "after the action the board decides again";
    EXPECT_EQ(booster.modulate(), Hud::DISABLED_TINT);
}

TEST_F(HudRound, RefreshWithoutRulesLogsAndChangesNothing) {
    auto made = std::make_unique<Hud>();
    Hud& bare = root->add_child(std::move(made));
    // The trays are built but no rules are attached, so refresh() has nothing to read. It must log
    // an error and leave the step tray at -1, the value it has before any count is set.
    bare.build();
    engine::LogCapture log;
    bare.refresh();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Hud.refresh"));
    EXPECT_EQ(bare.step_tray()->get_value(), -1);
}

}  // namespace
