/*
 * Plays prepared boards through GameLogic and checks the wave records it leaves in last_steps
 * against the board, counters, score and status. A round object gives access to the logic through
 * -> and to its board as a member; tests place obstacles and special cats first, then call resolve
 * or try_swap. Where random refills could add waves, a test either ends the round on the first
 * wave through an easy goal or derives its expected totals from the records themselves.
 */
#include <gtest/gtest.h>

#include "tests/game/rules/round_fixture.h"

namespace {

// Score of a move rebuilt from its records: fish, cube levels lost, removed cookies' layers.
int score_from_steps(const std::vector<StepRecord>& steps) {
    // Recomputes the score independently of the running total. A cube pays 1 per level lost,
    // whether it breaks or is just peeled, but a cookie pays nothing until it is removed and then
    // its layers at once. A match of three at 1 point each that removes a cookie of 3 gives 3 + 3
    // = 6.
    int total = 0;
    for (const auto& s : steps) {
        total += fish_count(s) * s.points_each + static_cast<int>(s.cubes_broken.size() + s.cubes_peeled.size());
        for (int layers : s.cookies_broken_layers) total += layers;
    }
    return total;
}

}  // namespace

TEST(Cascade, NodSweepCreditsGoalColour) {
    auto r = make_round(stripes_with({{4, "**000****"}}));
    // The nod sits in the middle of the run (2..4, 4) and sweeps column 3. The first wave clears 3
    // + 9 - 1 = 11 cells, the shared (3, 4) being counted once and keeping its suit 0 in
    // cleared_colors.
    r.board->set_clearer({3, 4}, Board::NOD);
    r->goal.kind = Goal::COLLECT_COLOR;
    r->goal.color = 3;  // (3, 0) is a lone suit-3 cat in the swept column
    r->goal.target = 50;
    int gained = r->resolve();
    ASSERT_FALSE(r->last_steps.empty());
    const StepRecord& first = r->last_steps[0];
    EXPECT_EQ(first.detonations.size(), 1u);
    EXPECT_EQ(first.detonations[0].kind, StepRecord::Detonation::Kind::NOD);
    EXPECT_EQ(first.detonations[0].cells.size(), 9u);
    EXPECT_EQ(first.cleared.size(), 11u);  // the match and the column, the nod once
    auto nod = std::find(first.cleared.begin(), first.cleared.end(), Cell{3, 4});
    ASSERT_NE(nod, first.cleared.end());
    EXPECT_EQ(first.cleared_colors[nod - first.cleared.begin()], 0);
    EXPECT_NE(std::find(first.cleared.begin(), first.cleared.end(), Cell{3, 0}), first.cleared.end());
    // Refills may set off further waves, so the totals are summed over the steps instead of being
    // fixed numbers. cleared and cleared_colors run in parallel, one entry per cell. A special cat
    // that went off is left out of the goal colour count.
    int colour_cells = 0, fish = 0;
    for (const auto& s : r->last_steps) {
        fish += fish_count(s);
        for (size_t i = 0; i < s.cleared.size(); ++i)
            colour_cells += s.cleared_colors[i] == 3 && !is_detonation_pos(s, s.cleared[i]);
    }
    EXPECT_GE(colour_cells, 1);
    EXPECT_EQ(r->color_cleared, colour_cells);
    EXPECT_EQ(r->cats_cleared, fish);
    EXPECT_EQ(gained, score_from_steps(r->last_steps));
    EXPECT_EQ(r->score, gained);
}

TEST(Cascade, CookiePeelsThenScoresItsLayersWhenRemoved) {
    auto r = make_round(stripes_with({{4, "**000****"}}));
    // The block covers (5..6, 3..4), so its cell (5, 4) touches the end of the run at (4, 4). One
    // hit takes it from 3 layers to 2 and counts 1 towards cookies_collected, while the score
    // stays at the 3 fish of the match.
    r.board->set_cookie({5, 3}, 3);
    win_on_first_wave(*r.logic);
    r->resolve();
    ASSERT_EQ(r->last_steps.size(), 1u);
    EXPECT_EQ(r->last_steps[0].cookies_peeled, (std::vector<Cell>{{5, 3}}));
    EXPECT_EQ(r.board->cookie_layers({5, 3}), 2);
    EXPECT_EQ(r->score, 3);
    EXPECT_EQ(r->cookies_collected, 1);

    auto r2 = make_round(stripes_with({{4, "**000****"}}));
    r2.board->set_cookie({5, 3}, 3);
    // Two peels outside a move leave one layer, so the match removes the cookie. The award is the
    // 3 layers it started with, not the last one: 3 + 3 = 6.
    r2.board->peel_cookies({{5, 3}});
    r2.board->peel_cookies({{5, 3}});
    win_on_first_wave(*r2.logic);
    r2->resolve();
    EXPECT_EQ(r2->last_steps[0].cookies_broken, (std::vector<Cell>{{5, 3}}));
    EXPECT_EQ(r2->last_steps[0].cookies_broken_layers, (std::vector<int>{3}));
    EXPECT_EQ(r2->score, 6);
}

TEST(Cascade, SparkleHitsCubesAndCookiesInItsDiamond) {
    auto r = make_round(stripes_with({{4, "**000****"}}));
    r.board->set_clearer({3, 4}, Board::SPARKLE);
    r.board->set_cube({3, 6}, 2);
    // The anchor (1, 5) is 3 steps from the sparkle at (3, 4), outside radius 2, but the block's
    // cell (2, 5) is exactly 2 away. Reaching any covered cell hits the cookie, and the record
    // names its anchor. That cell also touches the run, yet a single layer is lost.
    r.board->set_cookie({1, 5}, 3);
    r.board->set_cube({7, 4}, 1);  // outside the diamond, touched by nothing
    r->goal.kind = Goal::CLEAR_COOKIES;
    r->goal.target = 1;
    r->resolve();
    const StepRecord& first = r->last_steps[0];
    EXPECT_EQ(first.detonations[0].radius, 2);
    EXPECT_EQ(first.cubes_peeled, (std::vector<Cell>{{3, 6}}));
    EXPECT_EQ(first.cookies_peeled, (std::vector<Cell>{{1, 5}}));
    EXPECT_EQ(r.board->cookie_layers({1, 5}), 2);
    EXPECT_EQ(r->status, GameLogic::Status::WON);
    EXPECT_EQ(r->goal_progress(), 1);
    EXPECT_EQ(r.board->cube_level({7, 4}), 1);
}

TEST(Cascade, CubeCollectCountsRemovedCubesOnly) {
    auto r = make_round(stripes_with({{4, "**000C***"}, {3, "**C******"}}));
    // Written after the rows are loaded, to give the cube above the run at (2, 3) a second level.
    // The same wave then removes one cube, at (5, 4), and just peels the other.
    r.board->cube_layers[Board::index({2, 3})] = 2;
    r->cube_collect = true;
    r->goal.kind = Goal::CLEAR_CUBES;
    r->goal.target = 1;
    r->resolve();
    EXPECT_EQ(r->cubes_collected, 1);  // (5, 4) removed; (2, 3) only peeled
    EXPECT_EQ(r->status, GameLogic::Status::WON);
    EXPECT_TRUE(r.board->is_cube({2, 3}));

    auto plain = make_round(stripes_with({{4, "**000C***"}, {3, "**C******"}}));
    plain.board->cube_layers[Board::index({2, 3})] = 2;
    plain->goal.kind = Goal::CLEAR_CUBES;
    plain->goal.target = 1;
    plain->moves_left = 1;  // no repair: keeps the test to the cascade
    plain->resolve();
    EXPECT_EQ(plain->cubes_collected, 0);
    EXPECT_NE(plain->status, GameLogic::Status::WON);
    // Without cube_collect, progress is the target minus the cubes still on the board. The peeled
    // cube is still there, so 1 - 1 = 0 and the goal is not met, although a cube was removed.
    EXPECT_EQ(plain->goal_progress(), 1 - plain.board->cube_remaining());
}

TEST(Cascade, ObstacleLosesOneLayerPerWave) {
    auto r = make_round(stripes_with({{4, "**000****"}}));
    r.board->set_clearer({3, 4}, Board::NOD);
    // Two reasons to be hit in one wave must merge into one hit: 2 layers become 1, and the cell
    // appears once in ice_broken. It is listed as peeled because a layer is left, and not as
    // cleared.
    r.board->set_ice({3, 5}, 2);  // in the swept column and next to the match
    win_on_first_wave(*r.logic);
    r->resolve();
    EXPECT_EQ(r.board->ice_layers({3, 5}), 1);
    EXPECT_EQ(r->last_steps[0].ice_broken, (std::vector<Cell>{{3, 5}}));
    EXPECT_EQ(r->last_steps[0].ice_peeled, (std::vector<Cell>{{3, 5}}));
    EXPECT_TRUE(r->last_steps[0].ice_cleared.empty());
}

// A wave lists the obstacles its cleared cells touch first (sources in clear-set order,
// neighbours right, left, down, up), then those its blasts reach, in firing order: the nod's
// column before the shake's row, although the row's targets come first on the board.
TEST(Cascade, AdjacencyHitsComeFirstThenDirectHitsInFiringOrder) {
    auto rows = stripes_with({{4, "*000*****"}});
    rows[7][2] = rows[7][3] = rows[7][7] = rows[6][6] = 'C';
    auto r = make_round(rows);
    r.board->set_clearer({2, 4}, Board::NOD);
    r.board->set_clearer({2, 6}, Board::SHAKE);  // in the nod's column: fires after it
    // (1, 3), (3, 1) and (4, 7) touch cleared cells but lie in no blast. (2, 0) touches the
    // cleared (2, 1) as well, yet being a target of the nod it is listed with the direct hits; the
    // same goes for (0, 6) and (8, 6) in the shake's row.
    for (Cell c : std::vector<Cell>{{1, 3}, {3, 1}, {4, 7}, {2, 0}, {2, 8}, {0, 6}, {8, 6}}) r.board->set_ice(c, 1);
    win_on_first_wave(*r.logic);
    r->resolve();
    const StepRecord& wave = r->last_steps.at(0);
    ASSERT_EQ(wave.detonations.size(), 2u);
    EXPECT_EQ(wave.detonations[0].pos, (Cell{2, 4}));
    EXPECT_EQ(wave.detonations[1].pos, (Cell{2, 6}));
    const std::vector<Cell> ice = {{1, 3}, {3, 1}, {4, 7}, {2, 0}, {2, 8}, {0, 6}, {8, 6}};
    EXPECT_EQ(wave.ice_broken, ice);
    EXPECT_EQ(wave.ice_cleared, ice);
    EXPECT_EQ(wave.cubes_broken, (std::vector<Cell>{{3, 7}, {7, 7}, {2, 7}, {6, 6}}));
}

TEST(Cascade, EmpoweredNodHitsThreeColumnsDirectly) {
    for (bool empowered : {false, true}) {
        auto rows = stripes();
        for (int y = 0; y < 9; ++y) rows[y][3] = 'C';
        // Voids below the nod leave no cats in column 4 to clear. Otherwise each cleared cell
        // would touch the cube beside it and break column 3 even without the wider blast. An
        // ordinary nod thus breaks one of nine cubes and leaves 8; an empowered one reaches
        // columns 3 to 5 and leaves none.
        for (int y = 1; y < 9; ++y) rows[y][4] = 'V';
        auto r = make_round(rows);
        r.board->set_clearer({4, 0}, Board::NOD);
        win_on_first_wave(*r.logic);
        std::vector<Cell> pre_empowered;
        if (empowered) pre_empowered.push_back({4, 0});
        r->resolve({.initial_clear = {{4, 0}}, .pre_empowered = pre_empowered});
        // (3, 0) touches the nod's cell; the rest of the column only a direct hit reaches.
        EXPECT_EQ(r.board->cube_remaining(), empowered ? 0 : 8) << empowered;
        EXPECT_EQ(r->last_steps[0].cubes_broken.front(), (Cell{3, 0}));
    }
}

TEST(Cascade, GoalMetStopsTheCascadeWithMatchesLeft) {
    auto r = make_round(stripes_with({{0, "000******"}}));
    // The goal is checked after the refill and before the next wave, so the new run stays on the
    // board. Going on instead would never settle, with each refill of one suit making another run.
    r.board->color_count = 1;  // every refill is suit 0, so the refill makes a run
    win_on_first_wave(*r.logic);
    r->resolve();
    EXPECT_EQ(r->last_steps.size(), 1u);
    EXPECT_EQ(r->status, GameLogic::Status::WON);
    EXPECT_TRUE(r.board->has_match());
}

TEST(Cascade, LastMoveWinsOrLoses) {
    for (auto [target, expected] : {std::pair{1, GameLogic::Status::WON}, std::pair{1000, GameLogic::Status::LOST}}) {
        auto r = make_round(stripes_with({{4, "**00*0***"}}));
        r->goal.kind = Goal::SCORE;
        r->goal.target = target;
        r->moves_left = 1;
        // The swap brings the 0 from (5, 4) to (4, 4) and completes (2..4, 4). It spends the last
        // move, so the status must be settled after scoring: the same move wins with a target of 1
        // and loses with 1000.
        ASSERT_TRUE(r->try_swap({4, 4}, {5, 4}));
        EXPECT_EQ(r->moves_left, 0);
        EXPECT_EQ(r->status, expected);
    }
}

TEST(Cascade, GoalTable) {
    struct Case {
        Goal goal;
        int target;
        bool cube_collect;
        bool met;
        int progress;
    };
    // State: score 40, 12 plain cats cleared, 5 of the colour, 2 cubes collected, 3 cookie layers,
    // one ice and one cube left on the board.
    const Case cases[] = {
        {Goal::CLEAR_ICE, 4, false, false, 3},    {Goal::SCORE, 40, false, true, 40},
        {Goal::SCORE, 0, false, false, 40},       {Goal::COLLECT_COLOR, 6, false, false, 5},
        {Goal::CLEAR_TOTAL, 12, false, true, 12}, {Goal::CLEAR_CUBES, 2, true, true, 2},
        {Goal::CLEAR_CUBES, 5, false, false, 4},  {Goal::CLEAR_COOKIES, 2, false, true, 2},
    };
    for (const Case& c : cases) {
        auto r = make_round(stripes_with({{0, "C********"}}));
        r.board->set_ice({5, 5}, 1);
        r->score = 40;
        r->cats_cleared = 12;
        r->color_cleared = 5;
        r->cubes_collected = 2;
        r->cookies_collected = 3;
        r->goal.kind = c.goal;
        r->goal.target = c.target;
        r->cube_collect = c.cube_collect;
        EXPECT_EQ(r->goal_met(), c.met) << static_cast<int>(c.goal) << " " << c.target;
        EXPECT_EQ(r->goal_progress(), c.progress) << static_cast<int>(c.goal) << " " << c.target;
    }
}

TEST(Cascade, SecondGoalMustBeMetToo) {
    auto r = make_round(stripes());
    r->goal.kind = Goal::SCORE;
    r->goal.target = 10;
    r->score = 20;
    r->goal2.kind = Goal::COLLECT_COLOR;
    r->goal2.color = 2;
    r->goal2.target = 3;
    // The first goal is already passed, 20 against 10, so the second alone holds the win back. It
    // counts in color_cleared2, apart from the first goal's counter, which lets two colour goals
    // run side by side.
    EXPECT_FALSE(r->goal_met());
    r->color_cleared2 = 3;
    EXPECT_TRUE(r->goal_met());
    EXPECT_EQ(r->goal_progress2(), 3);
}
