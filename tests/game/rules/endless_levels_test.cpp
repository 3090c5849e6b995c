/*
 * Checks the endless catalogue through EndlessLevels::get_level, from single hand-listed slots up
 * to totals over the full set. Expected values are typed into tables here instead of being
 * computed from the level data, so an unintended edit to a slot shows up as a mismatch. Helpers in
 * the unnamed namespace derive facts from a start grid, such as cookie block anchors and the size
 * of the connected area, and GridCensus supplies the token counts. The tests share no mutable
 * state: each fetches its own Level records, and the later ones cover bad slot numbers and the
 * independence of returned records.
 */
#include "scripts/rules/endless_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/base/log.h"
#include "scripts/rules/board.h"
#include "scripts/rules/levels/endless_pack.h"
#include "scripts/rules/levels/endless_pack_00.h"
#include "scripts/rules/levels/endless_pack_10.h"
#include "scripts/rules/levels/endless_pack_20.h"
#include "scripts/rules/levels/endless_pack_30.h"
#include "scripts/rules/levels/endless_pack_40.h"
#include "scripts/rules/levels/endless_pack_50.h"
#include "scripts/rules/levels/endless_pack_60.h"
#include "scripts/rules/levels/endless_pack_70.h"
#include "scripts/rules/levels.h"
#include "scripts/rules/start_grid.h"
#include "tests/game/rules/grid_census.h"

namespace {

// Position in this array is the slot number, so order matters: slot 0 is SNOWMAN, slot 29 METEORS,
// slot 84 SUMMIT. The prologue test builds the expected text keys from it, for example ELV_GEM and
// EBLURB_GEM for slot 4. Inserting a token in the middle shifts the expected name of every later
// slot.
const char* const TOKENS[] = {
    "SNOWMAN",  "BUTTERFLY", "FORTRESS",  "DAM",        "GEM",          "FROST",         "HOURGLASS", "ROCKET",
    "LATTICE",  "JAR",       "LADYBUG",   "VAULT",      "BOLT",         "STAIRCASE",     "ANCHOR",    "TRAIN",
    "VOLCANO",  "OWL",       "BRIDGE",    "BALLOON",    "WINDMILL",     "WATERFALL",     "CROWN",     "BEEHIVE",
    "BULLSEYE", "SHIP",      "MAZE",      "TURTLE",     "LANTERN",      "METEORS",       "DICE",      "KITE",
    "MUSHROOM", "PIANO",     "GLACIER",   "LIGHTHOUSE", "CAT",          "ABACUS",        "WHIRLPOOL", "PYRAMID",
    "LADDER",   "BICYCLE",   "NEST",      "ARC",        "COMPASS",      "CHANDELIER",    "CABLECAR",  "CORAL",
    "MOSAIC",   "FOUNTAIN",  "SUBMARINE", "HARP",       "KALEIDOSCOPE", "SPIDER",        "AVALANCHE", "TREE",
    "KEY",      "WAVE",      "GEAR",      "PORTCULLIS", "CATACOMBS",    "CHIMES",        "PRISM",     "QUARRY",
    "SLEIGH",   "IGLOO",     "PEACOCK",   "LOOM",       "CANYON",       "FAN",           "ANTHILL",   "JELLYFISH",
    "COMET",    "HELIX",     "PLANE",     "CATHEDRAL",  "OCTOPUS",      "CONSTELLATION", "CAROUSEL",  "MANDALA",
    "CITADEL",  "DRAGON",    "AURORA",    "ORRERY",     "SUMMIT",
};
// Stops the build when the catalogue and the token list differ in length, so loops up to SIZE can
// index TOKENS without a bounds check.
static_assert(std::size(TOKENS) == EndlessLevels::SIZE);

// The last slot. It needs a name because it is exempt from the ice half of rule 10 further down.
constexpr int SUMMIT = 84;

// No slot sets a SCORE goal, so it has no range.
const std::map<Goal, std::pair<int, int>> TARGET_RANGES{
    {Goal::CLEAR_ICE, {4, 22}},      {Goal::CLEAR_CUBES, {2, 32}},    {Goal::CLEAR_COOKIES, {10, 24}},
    {Goal::COLLECT_COLOR, {20, 70}}, {Goal::CLEAR_TOTAL, {150, 150}},
};
// The one slot expected to have a nonzero sparkle_initial.
constexpr int METEORS = 29;

std::vector<Level> all_slots() {
    std::vector<Level> slots;
    for (int s = 0; s < EndlessLevels::SIZE; ++s) slots.push_back(EndlessLevels::get_level(s));
    return slots;
}

// True when either objective has this kind, so the order of the two goals doesn't matter to rule
// 10.
bool names(const Level& level, Goal g) { return level.goal.kind == g || level.goal2.kind == g; }

// The amount a goal of this kind would have to ask for to clear the grid. Ice and cubes count
// cells whatever their thickness, while cookies count layers, so two blocks of 8 layers give 16.
// Kinds without an obstacle give -1, which no positive target can equal.
int obstacle_count(const Level& level, const GridCensus& n, Goal g) {
    switch (g) {
        case Goal::CLEAR_ICE: return n.iced();
        case Goal::CLEAR_CUBES: return n.cubes();
        case Goal::CLEAR_COOKIES: return cookie_layer_sum(level);
        default: return -1;
    }
}

// The anchors of the clean 2 by 2 blocks the board would make, or nothing when a cookie
// token is left over.
std::optional<std::set<Cell>> cookie_anchors(const Level& level) {
    // Works on a copy because the scan below marks cells as it consumes them.
    std::vector<Level::Row> grid = level.start_grid;
    std::set<Cell> anchors;
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            // The scan runs row by row from the top left, so the first unconsumed cookie token it
            // meets has to be the top left cell of a block. A strip four wide and two high
            // starting at (1, 1) therefore yields the anchors (1, 1) and (3, 1).
            if (grid[y][x] != Board::GRID_COOKIE) continue;
            // A block starting in the last column or row can't be complete. Testing this first
            // also keeps the reads of x + 1 and y + 1 inside the board.
            if (x + 1 >= Board::WIDTH || y + 1 >= Board::HEIGHT) return std::nullopt;
            for (Cell m : {Cell{x, y}, Cell{x + 1, y}, Cell{x, y + 1}, Cell{x + 1, y + 1}}) {
                if (grid[m.y][m.x] != Board::GRID_COOKIE) return std::nullopt;
                // Overwriting the token with a different code marks the cell as used. Without it
                // the block's other three cells would be taken for new anchors, and a block
                // overlapping an earlier one would go unnoticed.
                grid[m.y][m.x] = Board::COOKIE;
            }
            anchors.insert({x, y});
        }
    }
    return anchors;
}

// Flood fill over side neighbours from the first cell that isn't VOID. The result equals the
// number of such cells only when the board is in one piece; diagonal contact doesn't join two
// areas. A grid made of VOID alone gives 0.
int connected_region_size(const Level& level) {
    std::vector<Cell> todo;
    std::set<Cell> seen;
    for (int y = 0; y < Board::HEIGHT && todo.empty(); ++y) {
        for (int x = 0; x < Board::WIDTH && todo.empty(); ++x) {
            if (level.start_grid[y][x] != Board::VOID) todo.push_back({x, y});
        }
    }
    while (!todo.empty()) {
        Cell c = todo.back();
        todo.pop_back();
        // Neighbours are pushed unchecked, so the bounds test has to come before start_grid is
        // indexed.
        if (c.x < 0 || c.y < 0 || c.x >= Board::WIDTH || c.y >= Board::HEIGHT) continue;
        // insert reports false in second for a cell already seen, which is what ends the fill: a
        // cell can be pushed by several neighbours but is expanded only once.
        if (level.start_grid[c.y][c.x] == Board::VOID || !seen.insert(c).second) continue;
        for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) todo.push_back({c.x + d.x, c.y + d.y});
    }
    return static_cast<int>(seen.size());
}

bool is_cube_token(int code) {
    return code == Board::GRID_CUBE || code == Board::GRID_CUBE2 || code == Board::GRID_CUBE3;
}

}  // namespace

TEST(EndlessLevels, SizeIsTheLastPackEnd) {
    // The literal is deliberate repetition: growing the catalogue has to be confirmed here as
    // well. The two checks after it look for gaps or overlaps at the first and last pack borders.
    EXPECT_EQ(EndlessLevels::SIZE, 85);
    EXPECT_EQ(EndlessPack00::FIRST + EndlessPack00::COUNT, EndlessPack10::FIRST);
    EXPECT_EQ(EndlessPack70::FIRST + EndlessPack70::COUNT, EndlessPack80::FIRST);
}

TEST(EndlessLevels, PrologueNamesEverySlotByItsToken) {
    for (int s = 0; s < EndlessLevels::SIZE; ++s) {
        SCOPED_TRACE(s);
        Level level = EndlessLevels::get_level(s);
        EXPECT_EQ(level.name, std::string("ELV_") + TOKENS[s]);
        EXPECT_EQ(level.blurb, std::string("EBLURB_") + TOKENS[s]);
        // A slot record doesn't know its place in the endless run, so index stays 0 here. Records
        // fetched through Levels::get_level carry the requested index instead.
        EXPECT_EQ(level.index, 0);
        EXPECT_EQ(level.rainbow_chance, Levels::RAINBOW_CHANCE);
        EXPECT_EQ(level.line_clear_chance, Levels::LINE_CLEAR_CHANCE);
        EXPECT_EQ(level.sparkle_chance, Levels::SPARKLE_CHANCE);
        EXPECT_EQ(level.name_arg, -1);
        EXPECT_EQ(level.blurb_arg, -1);
    }
}

TEST(EndlessLevels, SlotsGivenInFull) {
    struct Case {
        int slot;
        Goal goal;
        int target;
        int color;
        Goal goal2;
        int target2;
        int color2;
        int moves;
    };
    // Colour is -1 for a goal that doesn't collect a colour. Slots 26 and 63 ask for fewer cubes
    // than their grids hold, 20 of 26 and 18 of 24, which rule 5 permits only with cube_collect
    // set. Slot 4 is the one with two colour goals, colours 2 and 4.
    const Case cases[] = {
        {0, Goal::CLEAR_CUBES, 29, -1, Goal::COLLECT_COLOR, 24, 3, 13},
        {1, Goal::CLEAR_COOKIES, 16, -1, Goal::CLEAR_CUBES, 8, -1, 13},
        {2, Goal::CLEAR_CUBES, 32, -1, Goal::COLLECT_COLOR, 24, 0, 17},
        {3, Goal::CLEAR_CUBES, 18, -1, Goal::COLLECT_COLOR, 30, 4, 12},
        {4, Goal::COLLECT_COLOR, 25, 2, Goal::COLLECT_COLOR, 25, 4, 16},
        {5, Goal::CLEAR_ICE, 20, -1, Goal::COLLECT_COLOR, 28, 1, 14},
        {8, Goal::CLEAR_CUBES, 26, -1, Goal::COLLECT_COLOR, 40, 0, 12},
        {11, Goal::COLLECT_COLOR, 46, 3, Goal::CLEAR_CUBES, 11, -1, 14},
        {13, Goal::CLEAR_COOKIES, 24, -1, Goal::COLLECT_COLOR, 70, 1, 13},
        {26, Goal::CLEAR_CUBES, 20, -1, Goal::COLLECT_COLOR, 42, 0, 12},
        {29, Goal::CLEAR_ICE, 18, -1, Goal::COLLECT_COLOR, 34, 2, 12},
        {54, Goal::CLEAR_TOTAL, 150, -1, Goal::CLEAR_ICE, 16, -1, 12},
        {62, Goal::CLEAR_CUBES, 12, -1, Goal::COLLECT_COLOR, 70, 2, 11},
        {63, Goal::CLEAR_CUBES, 18, -1, Goal::COLLECT_COLOR, 34, 1, 13},
        {84, Goal::CLEAR_COOKIES, 16, -1, Goal::CLEAR_CUBES, 5, -1, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Level level = EndlessLevels::get_level(c.slot);
        EXPECT_EQ(level.goal.kind, c.goal);
        EXPECT_EQ(level.goal.target, c.target);
        EXPECT_EQ(level.goal.color, c.color);
        EXPECT_EQ(level.goal2.kind, c.goal2);
        EXPECT_EQ(level.goal2.target, c.target2);
        EXPECT_EQ(level.goal2.color, c.color2);
        EXPECT_EQ(level.moves, c.moves);
    }
}

TEST(EndlessLevels, SlotFieldsBeyondTheGoals) {
    // Keys are the top left cells of the blocks and values their layers. The sums tie in with the
    // cookie targets: four blocks of 4 make the 16 of slot 1, four of 6 the 24 of slot 13, and two
    // of 8 the 16 of the last slot.
    const std::map<Cell, int> butterfly{{{1, 1}, 4}, {{6, 1}, 4}, {{1, 4}, 4}, {{6, 4}, 4}};
    EXPECT_EQ(EndlessLevels::get_level(1).cookie_layers, butterfly);
    const std::map<Cell, int> staircase{{{1, 1}, 6}, {{3, 3}, 6}, {{5, 5}, 6}, {{7, 7}, 6}};
    EXPECT_EQ(EndlessLevels::get_level(13).cookie_layers, staircase);
    EXPECT_EQ(EndlessLevels::get_level(SUMMIT).cookie_layers, (std::map<Cell, int>{{{2, 3}, 8}, {{5, 3}, 8}}));
    // Slots are gathered into sets and compared whole, so a flag that turns up on an unlisted slot
    // fails just like one that is missing from a listed slot.
    std::set<int> spawn_from_top, cube_collect, four_colours;
    for (int s = 0; s < EndlessLevels::SIZE; ++s) {
        Level level = EndlessLevels::get_level(s);
        if (level.spawn_from_top) spawn_from_top.insert(s);
        if (level.cube_collect) cube_collect.insert(s);
        if (level.color_count == 4) four_colours.insert(s);
        EXPECT_EQ(level.sparkle_initial, s == METEORS ? 3 : 0) << s;
    }
    EXPECT_EQ(spawn_from_top, (std::set<int>{3, 11, 60}));
    EXPECT_EQ(cube_collect, (std::set<int>{26, 63}));
    EXPECT_EQ(four_colours, (std::set<int>{8, 13}));
}

TEST(EndlessLevels, GridsGivenInWords) {
    struct Case {
        int slot;
        int voids;
        int cube1;
        int cube2;
        int cube3;
        int ice;
        int flower;
        int empty;
        int rainbow;
        int nod;
        int sparkle;
    };
    // Rows follow the field order of Case, and a zero is a real claim that the token is absent.
    // Cube and ice columns add up to the targets where the goal wants everything: slot 0 has 26 +
    // 3 cubes for a target of 29, slot 5 has 16 + 4 iced cells for 20.
    const Case cases[] = {
        {0, 20, 26, 3, 0, 0, 0, 0, 0, 2, 0}, {1, 8, 0, 8, 0, 0, 0, 0, 0, 0, 0},    {2, 0, 0, 24, 8, 0, 0, 0, 1, 0, 0},
        {3, 0, 18, 0, 0, 0, 0, 36, 0, 0, 0}, {4, 40, 0, 0, 0, 0, 0, 0, 0, 0, 4},   {5, 0, 0, 0, 0, 16, 4, 0, 0, 0, 0},
        {8, 0, 0, 0, 26, 0, 0, 0, 0, 0, 0},  {11, 0, 11, 0, 0, 0, 0, 21, 0, 0, 0}, {26, 0, 20, 6, 0, 0, 0, 0, 0, 0, 0},
        {29, 0, 0, 0, 0, 18, 0, 0, 0, 0, 0}, {54, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0},  {62, 0, 12, 0, 0, 0, 0, 0, 3, 0, 0},
        {63, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        GridCensus n(EndlessLevels::get_level(c.slot));
        EXPECT_EQ(n[Board::VOID], c.voids);
        EXPECT_EQ(n[Board::GRID_CUBE], c.cube1);
        EXPECT_EQ(n[Board::GRID_CUBE2], c.cube2);
        EXPECT_EQ(n[Board::GRID_CUBE3], c.cube3);
        EXPECT_EQ(n[Board::GRID_ICE], c.ice);
        EXPECT_EQ(n[Board::GRID_FLOWER], c.flower);
        EXPECT_EQ(n[Board::GRID_EMPTY], c.empty);
        EXPECT_EQ(n[Board::GRID_RAINBOW], c.rainbow);
        EXPECT_EQ(n[Board::GRID_NOD], c.nod);
        EXPECT_EQ(n[Board::GRID_SPARKLE], c.sparkle);
    }
    // Takes the free cells as what is left of the 9 by 9 board: 81 cells less 20 voids, 29 cubes
    // and 2 nods leaves 30.
    EXPECT_EQ(GridCensus(EndlessLevels::get_level(0))[Board::GRID_ANY], 81 - 20 - 29 - 2);
    // The spine, the wall, the keep, the lid and the rings stand where they were drawn.
    Level butterfly = EndlessLevels::get_level(1);
    // The loop stops before row 8. The census above counts 8 double cubes in this slot, so these
    // rows account for all of them.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(butterfly.start_grid[y][4], Board::GRID_CUBE2) << y;
    Level fortress = EndlessLevels::get_level(2);
    EXPECT_EQ(fortress.start_grid[4][4], Board::GRID_RAINBOW);
    EXPECT_EQ(fortress.start_grid[1][1], Board::GRID_CUBE2);
    EXPECT_EQ(fortress.start_grid[3][3], Board::GRID_CUBE3);
    Level gem = EndlessLevels::get_level(4);
    for (Cell tip : {Cell{4, 0}, Cell{0, 4}, Cell{8, 4}, Cell{4, 8}}) {
        EXPECT_EQ(gem.start_grid[tip.y][tip.x], Board::GRID_SPARKLE);
    }
    Level prism = EndlessLevels::get_level(62);
    // The four side neighbours of the three rainbows don't overlap, so they make 12 distinct
    // cells, the same 12 single cubes the census table lists for this slot.
    for (Cell r : {Cell{4, 2}, Cell{1, 6}, Cell{7, 6}}) {
        EXPECT_EQ(prism.start_grid[r.y][r.x], Board::GRID_RAINBOW);
        for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            EXPECT_EQ(prism.start_grid[r.y + d.y][r.x + d.x], Board::GRID_CUBE);
        }
    }
}

TEST(EndlessLevels, SnowmanAndSummitAsDrawn) {
    // Comparing against parsed text covers the exact place of each token, which the counts above
    // can't do. Both sides are grids of codes, so spacing inside the strings matters only as far
    // as StartGrid::parse separates tokens by it.
    EXPECT_EQ(EndlessLevels::get_level(0).start_grid, StartGrid::parse({
                                                          "V V V C1 C1 C1 V V V",
                                                          "V V V C1 . C1 V V V",
                                                          "V V C1 . . . C1 V V",
                                                          "V C1 . . C2 . . C1 V",
                                                          "V C1 . . C2 . . C1 V",
                                                          "C1 N . . C2 . . N C1",
                                                          "C1 . . . . . . . C1",
                                                          "C1 . . . . . . . C1",
                                                          "C1 C1 C1 C1 C1 C1 C1 C1 C1",
                                                      }));
    EXPECT_EQ(EndlessLevels::get_level(SUMMIT).start_grid, StartGrid::parse({
                                                               "V V V N . N V V V",
                                                               "V V . . . . . V V",
                                                               "V . C3 C3 C3 C3 C3 . V",
                                                               ". . K K . K K . .",
                                                               ". . K K . K K . .",
                                                               ". I . . R . . I .",
                                                               ". . I . . . I . .",
                                                               "V . . I S I . . V",
                                                               "V V . . . . . V V",
                                                           }));
}

// Rules 1 to 11 of the endless catalogue, slot by slot.
TEST(EndlessLevels, EverySlotKeepsTheCatalogueRules) {
    const std::set<Goal> obstacle_goals{Goal::CLEAR_ICE, Goal::CLEAR_CUBES, Goal::CLEAR_COOKIES};
    for (int s = 0; s < EndlessLevels::SIZE; ++s) {
        SCOPED_TRACE(TOKENS[s]);
        Level level = EndlessLevels::get_level(s);
        GridCensus n(level);
        // An assertion, not an expectation, because the helpers below index rows up to
        // Board::HEIGHT and a short grid would be read past its end. A failure here leaves the
        // test, so later slots go unchecked in that run.
        ASSERT_EQ(level.start_grid.size(), 9u);
        // 1: two objectives, two different goals (GEM: two colours).
        EXPECT_GT(level.goal.target, 0);
        EXPECT_GT(level.goal2.target, 0);
        // Two goals of one kind are accepted only when both collect a colour and the colours
        // differ.
        if (level.goal.kind == level.goal2.kind) {
            EXPECT_EQ(level.goal.kind, Goal::COLLECT_COLOR);
            EXPECT_NE(level.goal.color, level.goal2.color);
        }
        // 3, 4: budget and target ranges.
        EXPECT_GE(level.moves, 10);
        EXPECT_LE(level.moves, 17);
        for (auto [g, t] :
             {std::pair{level.goal.kind, level.goal.target}, std::pair{level.goal2.kind, level.goal2.target}}) {
            auto range = TARGET_RANGES.find(g);
            // A kind with no entry in TARGET_RANGES fails here, before the iterator is
            // dereferenced.
            ASSERT_NE(range, TARGET_RANGES.end());
            EXPECT_GE(t, range->second.first);
            EXPECT_LE(t, range->second.second);
            // 5: obstacle targets equal what the grid holds; cube collectors ask for part.
            if (obstacle_goals.count(g)) {
                int held = obstacle_count(level, n, g);
                // With cube_collect the target must stay strictly below the number of cubes in the
                // grid; for any other obstacle goal more or less than the full amount is an error.
                if (g == Goal::CLEAR_CUBES && level.cube_collect) {
                    EXPECT_LT(t, held);
                } else {
                    EXPECT_EQ(t, held) << "goal " << static_cast<int>(g);
                }
            }
        }
        // 6: colours in range.
        EXPECT_EQ(level.color_count, (s == 8 || s == 13) ? 4 : 5);
        if (level.goal.kind == Goal::COLLECT_COLOR) {
            EXPECT_TRUE(level.goal.color >= 0 && level.goal.color < level.color_count);
        }
        if (level.goal2.kind == Goal::COLLECT_COLOR) {
            EXPECT_TRUE(level.goal2.color >= 0 && level.goal2.color < level.color_count);
        }
        if (level.goal.kind != Goal::COLLECT_COLOR) {
            EXPECT_EQ(level.goal.color, -1);
        }
        if (level.goal2.kind != Goal::COLLECT_COLOR) {
            EXPECT_EQ(level.goal2.color, -1);
        }
        // 7: obstacles only from the grid, every cat dealt.
        EXPECT_EQ(level.ice_count, 0);
        EXPECT_EQ(level.cube_count, 0);
        EXPECT_EQ(level.cat_suit, -1);
        EXPECT_EQ(n.fixed_cats(), 0);
        EXPECT_FALSE(level.script_nod_sparkle);
        // 8: clean cookie blocks, each with its layers under its anchor.
        std::optional<std::set<Cell>> anchors = cookie_anchors(level);
        // The optional is dereferenced below, so a stray cookie token has to end the test here.
        ASSERT_TRUE(anchors.has_value());
        std::set<Cell> keys;
        for (const auto& [anchor, layers] : level.cookie_layers) {
            keys.insert(anchor);
            EXPECT_TRUE(std::set<int>({3, 4, 5, 6, 8}).count(layers)) << layers;
        }
        // Equality works in both directions: a block without a layer entry fails, and so does a
        // layer entry whose cell heads no block.
        EXPECT_EQ(keys, *anchors);
        // 9: empty cells only under a cube lid, and only with spawns from the top.
        EXPECT_EQ(level.spawn_from_top, n[Board::GRID_EMPTY] > 0);
        for (int y = 0; y < Board::HEIGHT; ++y) {
            for (int x = 0; x < Board::WIDTH; ++x) {
                if (level.start_grid[y][x] != Board::GRID_EMPTY) continue;
                bool lid = false;
                // Looks at all rows above in the same column, not just the next one, so empty
                // cells may be stacked under a single cube. In row 0 the loop doesn't run and lid
                // stays false, which makes an empty cell there a failure.
                for (int above = 0; above < y; ++above) lid = lid || is_cube_token(level.start_grid[above][x]);
                EXPECT_TRUE(lid) << x << "," << y;
            }
        }
        // 10: every obstacle is some goal's subject, and every obstacle goal has its obstacle.
        EXPECT_EQ(n.cubes() > 0, names(level, Goal::CLEAR_CUBES));
        EXPECT_EQ(n[Board::GRID_COOKIE] > 0, names(level, Goal::CLEAR_COOKIES));
        // The last slot holds iced cells although its goals are cookies and cubes, so the
        // equivalence can't be asked of it.
        if (s != SUMMIT) {
            EXPECT_EQ(n.iced() > 0, names(level, Goal::CLEAR_ICE));
        }
        // 11: one connected board.
        EXPECT_EQ(connected_region_size(level), 81 - n[Board::VOID]);
    }
}

TEST(EndlessLevels, CatalogueDistribution) {
    // Keyed by the ordered pair, so cubes before ice and ice before cubes are counted apart: they
    // appear below as 2 and 6.
    std::map<std::pair<Goal, Goal>, int> pairs;
    std::map<int, int> budgets;
    int void_slots = 0, ice_slots = 0, cube_slots = 0, cube1 = 0, cube2 = 0, cube3 = 0, cookie_slots = 0,
        empty_slots = 0, rainbow_slots = 0, nod_slots = 0, sparkle_slots = 0;
    std::set<std::string> flower_slots;
    for (const Level& level : all_slots()) {
        SCOPED_TRACE(level.name);
        GridCensus n(level);
        ++pairs[{level.goal.kind, level.goal2.kind}];
        ++budgets[level.moves];
        if (n[Board::VOID] > 0) {
            ++void_slots;
            EXPECT_GE(n[Board::VOID], 8);
            EXPECT_LE(n[Board::VOID], 48);
        }
        if (n.iced() > 0) {
            ++ice_slots;
            EXPECT_GE(n.iced(), 4);
            EXPECT_LE(n.iced(), 22);
        }
        if (n[Board::GRID_FLOWER] > 0) flower_slots.insert(level.name + ":" + std::to_string(n[Board::GRID_FLOWER]));
        // Adds a comparison result, which counts as 1 or 0. Each counter therefore holds the
        // number of slots with the token, not the number of tokens.
        cube_slots += n.cubes() > 0;
        cube1 += n[Board::GRID_CUBE] > 0;
        cube2 += n[Board::GRID_CUBE2] > 0;
        cube3 += n[Board::GRID_CUBE3] > 0;
        if (n[Board::GRID_COOKIE] > 0) {
            ++cookie_slots;
            EXPECT_GE(level.cookie_layers.size(), 2u);
            EXPECT_LE(level.cookie_layers.size(), 6u);
        }
        empty_slots += n[Board::GRID_EMPTY] > 0;
        if (n[Board::GRID_RAINBOW] > 0) {
            ++rainbow_slots;
            EXPECT_EQ(n[Board::GRID_RAINBOW], level.name == "ELV_PRISM" ? 3 : 1);
        }
        if (n[Board::GRID_NOD] > 0) {
            ++nod_slots;
            EXPECT_EQ(n[Board::GRID_NOD], level.name == "ELV_CHIMES" ? 4 : 2);
        }
        if (n[Board::GRID_SPARKLE] > 0) {
            ++sparkle_slots;
            int expected = level.name == "ELV_GEM" ? 4 : level.name == "ELV_CONSTELLATION" ? 5 : 1;
            EXPECT_EQ(n[Board::GRID_SPARKLE], expected);
        }
    }
    using G = Goal;
    // The counts add up to 85, one pair for each slot. Moving a slot to another pair means
    // changing two entries here.
    const std::map<std::pair<Goal, Goal>, int> expected_pairs{
        {{G::CLEAR_CUBES, G::COLLECT_COLOR}, 43}, {{G::CLEAR_ICE, G::COLLECT_COLOR}, 18},
        {{G::CLEAR_ICE, G::CLEAR_CUBES}, 6},      {{G::COLLECT_COLOR, G::CLEAR_CUBES}, 6},
        {{G::CLEAR_COOKIES, G::CLEAR_CUBES}, 4},  {{G::CLEAR_COOKIES, G::COLLECT_COLOR}, 2},
        {{G::CLEAR_CUBES, G::CLEAR_ICE}, 2},      {{G::COLLECT_COLOR, G::COLLECT_COLOR}, 1},
        {{G::CLEAR_COOKIES, G::CLEAR_ICE}, 1},    {{G::COLLECT_COLOR, G::CLEAR_ICE}, 1},
        {{G::CLEAR_TOTAL, G::CLEAR_ICE}, 1},
    };
    EXPECT_EQ(pairs, expected_pairs);
    // Maps a move budget to the number of slots using it; these also add up to 85. The smallest
    // budget, 10, matters to the campaign tests, where later passes take up to 3 moves off.
    EXPECT_EQ(budgets, (std::map<int, int>{{10, 5}, {11, 6}, {12, 49}, {13, 9}, {14, 7}, {15, 5}, {16, 3}, {17, 1}}));
    EXPECT_EQ(void_slots, 30);
    // One more than the 29 slots with an ice goal, since the last slot has ice as an extra. Cube
    // slots, 61, and cookie slots, 7, match their goal pairs exactly.
    EXPECT_EQ(ice_slots, 30);
    EXPECT_EQ(flower_slots, (std::set<std::string>{"ELV_FROST:4", "ELV_JAR:3", "ELV_BOLT:6", "ELV_WATERFALL:3"}));
    EXPECT_EQ(cube_slots, 61);
    // The three thickness counters add up to 89, more than the 61 cube slots, because a slot
    // mixing thicknesses is counted once for each.
    EXPECT_EQ(cube1, 47);
    EXPECT_EQ(cube2, 31);
    EXPECT_EQ(cube3, 11);
    EXPECT_EQ(cookie_slots, 7);
    EXPECT_EQ(empty_slots, 3);
    EXPECT_EQ(rainbow_slots, 6);
    EXPECT_EQ(nod_slots, 6);
    EXPECT_EQ(sparkle_slots, 11);
}

TEST(EndlessLevels, SlotsOutOfRangeFallBackWithTheirMessage) {
    struct Case {
        int slot;
        const char* message;
    };
    // The message shows which layer rejects the number: values from SIZE upward are reported by
    // EndlessLevels, while -1 gets through to the first pack and is reported there. The first slot
    // is served in each case.
    const Case cases[] = {
        {85, "EndlessLevels.get_level: slot 85 out of range"},
        {1000, "EndlessLevels.get_level: slot 1000 out of range"},
        {-1, "EndlessPack00.get_level: slot -1 out of range"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message logged for an earlier slot can't satisfy this
        // one.
        engine::LogCapture log;
        EXPECT_EQ(EndlessLevels::get_level(c.slot).name, "ELV_SNOWMAN") << c.slot;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.message)) << c.slot;
    }
}

TEST(EndlessLevels, PackAskedForAForeignSlotServesItsFirst) {
    struct Case {
        // Each pack's get_level is called directly through a function pointer, bypassing the range
        // check in EndlessLevels.
        Level (*get)(int);
        int slot;
        const char* message;
        const char* name;
    };
    // Slots are global numbers, not offsets into a pack: pack 30 rejects 0 and pack 10 rejects 9.
    // The cases sit mostly just outside a pack's range, where an off-by-one error would show, and
    // the expected name is that of the pack's own first slot.
    const Case cases[] = {
        {EndlessPack00::get_level, 10, "EndlessPack00.get_level: slot 10 out of range", "ELV_SNOWMAN"},
        {EndlessPack10::get_level, 9, "EndlessPack10.get_level: slot 9 out of range", "ELV_LADYBUG"},
        {EndlessPack20::get_level, 30, "EndlessPack20.get_level: slot 30 out of range", "ELV_WINDMILL"},
        {EndlessPack30::get_level, 0, "EndlessPack30.get_level: slot 0 out of range", "ELV_DICE"},
        {EndlessPack40::get_level, 50, "EndlessPack40.get_level: slot 50 out of range", "ELV_LADDER"},
        {EndlessPack50::get_level, 60, "EndlessPack50.get_level: slot 60 out of range", "ELV_SUBMARINE"},
        {EndlessPack60::get_level, 59, "EndlessPack60.get_level: slot 59 out of range", "ELV_CATACOMBS"},
        {EndlessPack70::get_level, 80, "EndlessPack70.get_level: slot 80 out of range", "ELV_ANTHILL"},
        {EndlessPack80::get_level, 85, "EndlessPack80.get_level: slot 85 out of range", "ELV_CITADEL"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(c.get(c.slot).name, c.name);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, c.message)) << c.message;
    }
}

TEST(EndlessLevels, EachCallBuildsAFreshRecord) {
    // Alters a plain value, a map and a nested row, so shared storage behind any of the three
    // would show up in the second fetch.
    Level changed = EndlessLevels::get_level(1);
    changed.moves = 2;
    changed.cookie_layers.clear();
    changed.start_grid[0][4] = Board::VOID;
    Level again = EndlessLevels::get_level(1);
    EXPECT_EQ(again.moves, 13);
    EXPECT_EQ(again.cookie_layers.size(), 4u);
    EXPECT_EQ(again.start_grid[0][4], Board::GRID_CUBE2);
}
