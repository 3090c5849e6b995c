/*
 * Checks Levels::get_level over its whole index range: 15 authored campaign levels, then the
 * endless slots repeated in passes with shrinking move budgets, and a fallback record for negative
 * indexes. Campaign data is compared with two parallel tables, one for goals and settings and one
 * for token counts, both indexed by level number. Endless results are compared with what
 * EndlessLevels returns for the expected slot, so the slots' own content is left to their own
 * tests.
 */
#include "scripts/rules/levels.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/base/log.h"
#include "scripts/rules/board.h"
#include "scripts/rules/endless_levels.h"
#include "tests/game/rules/grid_census.h"

namespace {

// Colour value of a goal that collects no colour.
constexpr int NONE = -1;

struct CampaignCase {
    const char* name;
    Goal goal;
    int target;
    int color;
    Goal goal2;
    int target2;
    int color2;
    int moves;
    int colors;
    double rainbow;
    double sparkle;
};

// Row number is the campaign index. A target2 of 0 marks a level with a single goal; the CLEAR_ICE
// beside it is then a filler that the test doesn't compare.
const CampaignCase CAMPAIGN[] = {
    {"LV_SWEETHEART", Goal::COLLECT_COLOR, 26, 3, Goal::CLEAR_ICE, 0, NONE, 28, 5, 0.0, 0.0},
    {"LV_TWIN_CATCH", Goal::COLLECT_COLOR, 16, 0, Goal::COLLECT_COLOR, 32, 3, 18, 4, 0.03, 0.0},
    {"LV_FULL_HOUSE", Goal::COLLECT_COLOR, 33, 2, Goal::COLLECT_COLOR, 33, 4, 15, 5, 0.03, 0.0},
    {"LV_TIGHT_SQUEEZE", Goal::COLLECT_COLOR, 55, 0, Goal::COLLECT_COLOR, 55, 2, 10, 3, 0.03, 0.0},
    {"LV_FIRST_FROST", Goal::CLEAR_CUBES, 48, NONE, Goal::CLEAR_ICE, 0, NONE, 21, 5, 0.03, 0.0},
    {"LV_SCATTER_ICE", Goal::CLEAR_CUBES, 40, NONE, Goal::CLEAR_ICE, 0, NONE, 14, 5, 0.03, 0.0},
    {"LV_GLACIER", Goal::CLEAR_CUBES, 67, NONE, Goal::CLEAR_ICE, 0, NONE, 16, 5, 0.03, 0.05},
    {"LV_FROSTBLOOM", Goal::CLEAR_CUBES, 39, NONE, Goal::COLLECT_COLOR, 39, 4, 28, 5, 0.03, 0.05},
    {"LV_ICEBREAKER", Goal::CLEAR_ICE, 30, NONE, Goal::COLLECT_COLOR, 20, 4, 18, 5, 0.03, 0.05},
    {"LV_TRIPLE_FROST", Goal::CLEAR_CUBES, 64, NONE, Goal::CLEAR_ICE, 0, NONE, 22, 5, 0.03, 0.05},
    {"LV_COOKIE_TUTORIAL", Goal::CLEAR_COOKIES, 28, NONE, Goal::CLEAR_ICE, 0, NONE, 20, 5, 0.03, 0.05},
    {"LV_FROSTED_COOKIES", Goal::CLEAR_ICE, 24, NONE, Goal::CLEAR_COOKIES, 24, NONE, 18, 5, 0.03, 0.05},
    {"LV_LAYER_CAKE", Goal::CLEAR_ICE, 12, NONE, Goal::CLEAR_COOKIES, 34, NONE, 22, 5, 0.03, 0.05},
    {"LV_RAINBOW_CROSS", Goal::CLEAR_COOKIES, 48, NONE, Goal::CLEAR_ICE, 13, NONE, 18, 5, 0.03, 0.05},
    {"LV_ICEBOX", Goal::CLEAR_CUBES, 22, NONE, Goal::CLEAR_COOKIES, 28, NONE, 19, 5, 0.03, 0.05},
};

struct CensusCase {
    // Counts are in cells except for two fields: cookie_blocks counts blocks of four cells, and
    // cookie_layers is the sum of layers over those blocks.
    int voids, any, fixed, ice, flower, cube1, cube2, cube3, cookie_blocks, cookie_layers, empty, rainbow, nod, sparkle;
};

// With cookie blocks taken four cells each, and the layer sum left out, each row adds up to the 81
// cells of the board. Row 12, for example, is 9 + 12 + 12 + 4 * 8 + 16 = 81. That sum is a quick
// check when a row is edited.
const CensusCase CENSUS[] = {
    {33, 0, 48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   {32, 49, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {32, 49, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},   {49, 25, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {17, 16, 0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0, 0},  {17, 24, 0, 0, 0, 32, 8, 0, 0, 0, 0, 0, 0, 0},
    {12, 2, 0, 0, 0, 22, 45, 0, 0, 0, 0, 0, 0, 0},  {0, 21, 0, 0, 0, 28, 11, 0, 0, 0, 20, 1, 0, 0},
    {25, 19, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 7, 0},  {4, 8, 0, 0, 0, 32, 16, 16, 0, 0, 0, 1, 0, 4},
    {0, 65, 0, 0, 0, 0, 0, 0, 4, 28, 0, 0, 0, 0},   {16, 9, 0, 24, 0, 0, 0, 0, 8, 24, 0, 0, 0, 0},
    {9, 12, 0, 12, 0, 0, 0, 0, 8, 34, 16, 0, 0, 0}, {2, 0, 0, 13, 0, 0, 0, 0, 16, 48, 0, 2, 0, 0},
    {0, 27, 0, 0, 0, 22, 0, 0, 8, 28, 0, 0, 0, 0},
};

}  // namespace

TEST(Levels, CampaignRecordsAsAuthored) {
    Levels levels;
    for (int i = 0; i < Levels::CAMPAIGN_SIZE; ++i) {
        SCOPED_TRACE(i);
        const CampaignCase& c = CAMPAIGN[i];
        Level level = levels.get_level(i);
        EXPECT_EQ(level.index, i);
        EXPECT_EQ(level.name, c.name);
        EXPECT_EQ(level.blurb, "BLURB_" + std::to_string(i));
        EXPECT_EQ(level.goal.kind, c.goal);
        EXPECT_EQ(level.goal.target, c.target);
        EXPECT_EQ(level.goal.color, c.color);
        EXPECT_EQ(level.has_second(), c.target2 > 0);
        // The kind and colour of the second goal are compared only when there is one; the target
        // is compared either way, so a stray target on a single-goal level still fails.
        if (c.target2 > 0) {
            EXPECT_EQ(level.goal2.kind, c.goal2);
            EXPECT_EQ(level.goal2.color, c.color2);
        }
        EXPECT_EQ(level.goal2.target, c.target2);
        EXPECT_EQ(level.moves, c.moves);
        EXPECT_EQ(level.color_count, c.colors);
        if (level.goal.kind == Goal::COLLECT_COLOR) {
            EXPECT_LT(level.goal.color, level.color_count);
        }
        if (level.has_second() && level.goal2.kind == Goal::COLLECT_COLOR) {
            EXPECT_LT(level.goal2.color, level.color_count);
            // Also runs when the first goal isn't a colour goal. Its colour is then -1, which
            // differs from any real colour.
            EXPECT_NE(level.goal2.color, level.goal.color);
        }
        // Chances are compared exactly, without a tolerance, so they have to come from the same
        // decimal literals as the table.
        EXPECT_EQ(level.rainbow_chance, c.rainbow);
        EXPECT_EQ(level.sparkle_chance, c.sparkle);
        EXPECT_EQ(level.line_clear_chance, Levels::LINE_CLEAR_CHANCE);
        EXPECT_EQ(level.name_arg, -1);
        EXPECT_EQ(level.blurb_arg, -1);
        EXPECT_EQ(level.ice_count, 0);
        EXPECT_EQ(level.cube_count, 0);
        ASSERT_EQ(level.start_grid.size(), 9u);
    }
}

TEST(Levels, CampaignGridsHoldTheirCounts) {
    Levels levels;
    for (int i = 0; i < Levels::CAMPAIGN_SIZE; ++i) {
        SCOPED_TRACE(i);
        const CensusCase& c = CENSUS[i];
        Level level = levels.get_level(i);
        GridCensus n(level);
        EXPECT_EQ(n[Board::VOID], c.voids);
        EXPECT_EQ(n[Board::GRID_ANY], c.any);
        EXPECT_EQ(n.fixed_cats(), c.fixed);
        EXPECT_EQ(n[Board::GRID_ICE], c.ice);
        EXPECT_EQ(n[Board::GRID_FLOWER], c.flower);
        EXPECT_EQ(n[Board::GRID_CUBE], c.cube1);
        EXPECT_EQ(n[Board::GRID_CUBE2], c.cube2);
        EXPECT_EQ(n[Board::GRID_CUBE3], c.cube3);
        // Each block covers four tokens, so 8 blocks need 32. Together with the next check this
        // ties the tokens in the grid to the entries in cookie_layers.
        EXPECT_EQ(n[Board::GRID_COOKIE], 4 * c.cookie_blocks);
        EXPECT_EQ(static_cast<int>(level.cookie_layers.size()), c.cookie_blocks);
        EXPECT_EQ(cookie_layer_sum(level), c.cookie_layers);
        EXPECT_EQ(n[Board::GRID_EMPTY], c.empty);
        EXPECT_EQ(n[Board::GRID_RAINBOW], c.rainbow);
        EXPECT_EQ(n[Board::GRID_NOD], c.nod);
        EXPECT_EQ(n[Board::GRID_SPARKLE], c.sparkle);
        // Obstacle targets match what the grid holds (level 6 collects every cube).
        auto check_obstacle = [&](Goal g, int target) {
            if (g == Goal::CLEAR_ICE) {
                EXPECT_EQ(target, n.iced());
            } else if (g == Goal::CLEAR_CUBES) {
                EXPECT_EQ(target, n.cubes());
            } else if (g == Goal::CLEAR_COOKIES) {
                EXPECT_EQ(target, cookie_layer_sum(level));
            }
        };
        check_obstacle(level.goal.kind, level.goal.target);
        if (level.has_second()) check_obstacle(level.goal2.kind, level.goal2.target);
    }
}

TEST(Levels, SweetheartFaceColours) {
    GridCensus n(Levels().get_level(0));
    // Colours 3, 4 and 0 add up to 22 + 19 + 7 = 48, all the fixed cats the census lists for this
    // level, so no other colour can be present.
    EXPECT_EQ(n[3], 22);
    EXPECT_EQ(n[4], 19);
    EXPECT_EQ(n[0], 7);
}

TEST(Levels, CampaignFlagsAndCookieAnchors) {
    Levels levels;
    Level glacier = levels.get_level(6);
    EXPECT_TRUE(glacier.cube_collect);
    EXPECT_EQ(glacier.sparkle_initial, 2);
    EXPECT_TRUE(glacier.script_nod_sparkle);
    EXPECT_TRUE(levels.get_level(7).spawn_from_top);
    EXPECT_TRUE(levels.get_level(12).spawn_from_top);
    EXPECT_EQ(levels.get_level(9).cat_suit, 4);
    // Leaves out 6, 7 and 12, the levels with a flag set above. Level 9 stays in because only its
    // cat_suit is special, hence the conditional in the loop.
    for (int i : {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 13, 14}) {
        Level level = levels.get_level(i);
        EXPECT_FALSE(level.spawn_from_top) << i;
        EXPECT_FALSE(level.cube_collect) << i;
        EXPECT_EQ(level.cat_suit, i == 9 ? 4 : -1) << i;
    }
    Level tutorial = levels.get_level(10);
    // The layers add up to 6 + 6 + 8 + 8 = 28, which is also this level's cookie target.
    EXPECT_EQ(tutorial.cookie_layers, (std::map<Cell, int>{{{2, 2}, 6}, {{5, 2}, 6}, {{2, 5}, 8}, {{5, 5}, 8}}));
    // Every cookie anchor of the campaign heads a clean 2 by 2 block of cookie tokens.
    for (int i = 10; i < Levels::CAMPAIGN_SIZE; ++i) {
        Level level = levels.get_level(i);
        for (const auto& [a, layers] : level.cookie_layers) {
            // Reads one cell right of and below the anchor without a bounds check, so an anchor
            // must not lie in the last row or column.
            for (Cell m : {a, Cell{a.x + 1, a.y}, Cell{a.x, a.y + 1}, Cell{a.x + 1, a.y + 1}}) {
                EXPECT_EQ(level.start_grid[m.y][m.x], Board::GRID_COOKIE) << i << " at " << m.x << "," << m.y;
            }
        }
    }
}

TEST(Levels, EmptyCellsSitUnderAnObstacle) {
    Levels levels;
    // The two campaign levels with empty cells, 20 in level 7 and 16 in level 12.
    for (int i : {7, 12}) {
        Level level = levels.get_level(i);
        for (int y = 0; y < Board::HEIGHT; ++y) {
            for (int x = 0; x < Board::WIDTH; ++x) {
                if (level.start_grid[y][x] != Board::GRID_EMPTY) continue;
                bool lid = false;
                for (int above = 0; above < y; ++above) {
                    int code = level.start_grid[above][x];
                    // Cookies count as a lid here, unlike in the endless rule. Level 12 has no
                    // cubes at all, so its empty cells depend on that. Triple cubes aren't
                    // accepted.
                    lid = lid || code == Board::GRID_CUBE || code == Board::GRID_CUBE2 || code == Board::GRID_COOKIE;
                }
                EXPECT_TRUE(lid) << i << " at " << x << "," << y;
            }
        }
    }
}

TEST(Levels, EndlessIndexMapping) {
    struct Case {
        int index;
        int slot;
        int cut;
    };
    // The expected slot is (index - 15) % 85 and the cut is (index - 15) / 85, capped at 3. Index
    // 184 gives 169, so slot 84 with a cut of 1; 270 gives 255, slot 0 with a cut of 3; 355 would
    // reach 4 but stays at 3. The cases sit on both sides of the pass borders, where the slot
    // wraps and the cut changes.
    const Case cases[] = {
        {15, 0, 0},
        {16, 1, 0},
        {99, 84, 0},
        {100, 0, 1},
        {184, 84, 1},
        {185, 0, 2},
        {270, 0, 3},
        {354, 84, 3},
        {355, 0, 3},
        {440, 0, 3},
        {1000000, (1000000 - 15) % 85, 3},
    };
    Levels levels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Level level = levels.get_level(c.index);
        Level own = EndlessLevels::get_level(c.slot);
        EXPECT_EQ(level.index, c.index);
        EXPECT_EQ(level.name, own.name);
        // The cut comes off the slot's own budget, so the table needs no change when a slot's
        // moves do.
        EXPECT_EQ(level.moves, own.moves - c.cut);
        EXPECT_EQ(level.start_grid, own.start_grid);
    }
}

TEST(Levels, FirstAndLastEndlessLevels) {
    Levels levels;
    Level snowman = levels.get_level(15);
    EXPECT_EQ(snowman.name, "ELV_SNOWMAN");
    EXPECT_EQ(snowman.moves, 13);
    Level summit = levels.get_level(99);
    EXPECT_EQ(summit.name, "ELV_SUMMIT");
    EXPECT_EQ(summit.moves, 15);
    Level second_pass = levels.get_level(100);
    EXPECT_EQ(second_pass.name, "ELV_SNOWMAN");
    // 13 moves less 1 for the second pass. The two checks with 10 below show the full cut of 3 at
    // its first pass and again two passes later.
    EXPECT_EQ(second_pass.moves, 12);
    EXPECT_EQ(levels.get_level(440).moves, 10);
    EXPECT_EQ(levels.get_level(270).moves, 10);
    EXPECT_EQ(levels.get_level(14).name, "LV_ICEBOX");
}

TEST(Levels, NoLevelFallsBelowSevenMoves) {
    Levels levels;
    // Covers each slot once in the first pass with the full cut. The smallest slot budget is 10,
    // so 10 - 3 = 7 is the lowest result; a slot authored with 9 moves would break this.
    for (int index = 270; index < 270 + EndlessLevels::SIZE; ++index) {
        EXPECT_GE(levels.get_level(index).moves, 7) << index;
    }
}

TEST(Levels, NegativeIndexGivesTheFallbackLevel) {
    // The minimum int is included because subtracting the campaign size from it would overflow, so
    // the sign has to be dealt with before any such arithmetic.
    for (int index : {-1, -40, std::numeric_limits<int>::min()}) {
        engine::LogCapture log;
        Level level = Levels().get_level(index);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                                 engine::format("Levels._authored: index %d out of authored range", index)));
        // The record keeps the index that was asked for, even though its content is the same for
        // all negative values.
        EXPECT_EQ(level.index, index);
        EXPECT_EQ(level.name, "GEN_LEVEL_NAME");
        EXPECT_EQ(level.blurb, "GEN_BLURB_ICE");
        EXPECT_EQ(level.goal.kind, Goal::CLEAR_ICE);
        EXPECT_EQ(level.goal.target, 10);
        EXPECT_EQ(level.moves, 20);
        // Unlike the authored levels, this one has no start grid and states its ice as a count,
        // equal to the target of 10.
        EXPECT_EQ(level.ice_count, 10);
        EXPECT_EQ(level.rainbow_chance, 0.03);
        EXPECT_EQ(level.line_clear_chance, 0.06);
        EXPECT_EQ(level.sparkle_chance, 0.0);
        EXPECT_EQ(level.color_count, 5);
        EXPECT_FALSE(level.has_second());
        EXPECT_TRUE(level.start_grid.empty());
    }
}

TEST(Levels, LargestIndexStillMaps) {
    // Only the index and a nonempty name are checked: the point is that the mapping arithmetic
    // copes with the top of the int range.
    Level level = Levels().get_level(std::numeric_limits<int>::max());
    EXPECT_EQ(level.index, std::numeric_limits<int>::max());
    EXPECT_FALSE(level.name.empty());
}

TEST(Levels, EachCallBuildsAFreshRecord) {
    Levels levels;
    // One campaign level with cookies, then the first and last endless slots, so both sources of
    // records are covered.
    for (int index : {10, 15, 99}) {
        // Fetched before anything is altered, to serve as the expected value for the third fetch.
        Level reference = levels.get_level(index);
        Level changed = levels.get_level(index);
        changed.moves = 1;
        changed.start_grid[0][0] = Board::VOID;
        changed.start_grid.pop_back();
        // Adds an entry, or overwrites one already at that cell; either way the map would differ
        // if it were shared between calls.
        changed.cookie_layers[{0, 0}] = 99;
        Level again = levels.get_level(index);
        EXPECT_EQ(again.moves, reference.moves) << index;
        EXPECT_EQ(again.start_grid, reference.start_grid) << index;
        EXPECT_EQ(again.cookie_layers, reference.cookie_layers) << index;
    }
}
