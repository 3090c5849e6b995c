#include <gtest/gtest.h>

#include <set>

#include "tests/game/rules/round_fixture.h"
#include "tests/support/game_logic_peer.h"

using Kind = StepRecord::Detonation::Kind;

namespace {

std::vector<StepRecord::Spawn> spawns_of_all(const Board& board) {
    std::vector<StepRecord::Spawn> out;
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        out.push_back({c, board.grid[c.y][c.x]});
    }
    return out;
}

const StepRecord::Detonation* find_det(const StepRecord& step, Kind kind) {
    for (const auto& d : step.detonations)
        if (d.kind == kind) return &d;
    return nullptr;
}

}  // namespace

TEST(SpecialsFiring, OnlySpecialsInTheClearSetFire) {
    for (bool sweep : {false, true}) {
        auto r = make_round(stripes_with({{4, "*R000****"}}));
        r.board->set_clearer({5, 4}, Board::NOD);  // next to the match
        if (sweep) {
            r.board->set_clearer({3, 4}, Board::SHAKE);  // sweeps the row: the iced ones stay
            r.board->set_ice({1, 4}, 1);
            r.board->set_ice({5, 4}, 1);
        }
        win_on_first_wave(*r.logic);
        r->resolve();
        const StepRecord& first = r->last_steps[0];
        EXPECT_EQ(first.detonations.size(), sweep ? 1u : 0u);
        EXPECT_TRUE(r.board->is_rainbow({1, 4})) << sweep;
        EXPECT_TRUE(r.board->is_nod({5, 4})) << sweep;
    }
}

TEST(SpecialsFiring, RainbowInAColumnWipesANeighbourSuit) {
    auto r = make_round(stripes_with({{4, "**000****"}}));
    r.board->set_clearer({3, 4}, Board::NOD);
    r.board->grid[0][3] = Board::RAINBOW;
    Board before = *r.board;
    win_on_first_wave(*r.logic);
    r->resolve();
    const StepRecord& first = r->last_steps[0];
    const auto* rainbow = find_det(first, Kind::RAINBOW);
    ASSERT_NE(rainbow, nullptr);
    EXPECT_EQ(rainbow->pos, (Cell{3, 0}));
    std::set<int> neighbours = {before.grid[0][4], before.grid[0][2], before.grid[1][3]};
    EXPECT_TRUE(neighbours.count(rainbow->color));
    EXPECT_FALSE(rainbow->cells.empty());
    for (Cell c : rainbow->cells) EXPECT_EQ(before.grid[c.y][c.x], rainbow->color);
    EXPECT_EQ(first.vortex_center, (Cell{3, 0}));
}

TEST(SpecialsFiring, RainbowWithoutPlainNeighbourFizzles) {
    auto r = make_round(stripes_with({{0, "RC*******"}, {1, "V********"}}));
    win_on_first_wave(*r.logic);
    r->resolve({.initial_clear = {{0, 0}}});
    const StepRecord& first = r->last_steps[0];
    ASSERT_EQ(first.detonations.size(), 1u);
    EXPECT_EQ(first.detonations[0].color, -1);
    EXPECT_TRUE(first.detonations[0].cells.empty());
    EXPECT_EQ(first.cleared, (std::vector<Cell>{{0, 0}}));
    EXPECT_EQ(first.cleared_colors, (std::vector<int>{Board::RAINBOW}));
}

TEST(SpecialsFiring, SparkleEmpowersWhatItsDiamondHolds) {
    auto r = make_round(stripes_with({{4, "***R*****"}}));
    r.board->set_clearer({4, 4}, Board::SPARKLE);
    r.board->set_clearer({4, 5}, Board::SPARKLE);
    win_on_first_wave(*r.logic);
    r->resolve({.initial_clear = {{4, 4}}});
    const auto& dets = r->last_steps[0].detonations;
    ASSERT_EQ(dets.size(), 3u);
    EXPECT_EQ(dets[0].radius, 2);
    EXPECT_EQ(dets[0].cells.size(), 13u);
    EXPECT_EQ(dets[1].pos, (Cell{4, 5}));
    EXPECT_EQ(dets[1].radius, 3);
    EXPECT_TRUE(dets[1].empowered);
    EXPECT_EQ(dets[2].kind, Kind::RAINBOW);
    EXPECT_TRUE(dets[2].empowered);
    std::set<int> suits;
    for (Cell c : dets[2].cells) suits.insert(stripe_suit(c.x, c.y));
    EXPECT_GE(suits.size(), 2u);
}

TEST(SpecialsSwaps, SparkleWithNodFiresItThreeColumnsWide) {
    auto r = make_round(stripes());
    r.board->set_clearer({4, 4}, Board::SPARKLE);
    r.board->set_clearer({5, 4}, Board::NOD);
    win_on_first_wave(*r.logic);
    ASSERT_TRUE(r->try_swap({4, 4}, {5, 4}));
    const auto& dets = r->last_steps[0].detonations;
    ASSERT_EQ(dets.size(), 2u);
    EXPECT_EQ(dets[0].kind, Kind::SPARKLE);
    EXPECT_EQ(dets[0].pos, (Cell{5, 4}));
    EXPECT_EQ(dets[1].kind, Kind::NOD);
    EXPECT_EQ(dets[1].pos, (Cell{4, 4}));
    EXPECT_TRUE(dets[1].empowered);
    EXPECT_EQ(dets[1].cells.size(), 27u);
}

TEST(SpecialsSwaps, TwoSparklesBlastAtRadiusFour) {
    auto r = make_round(stripes());
    r.board->set_clearer({4, 4}, Board::SPARKLE);
    r.board->set_clearer({5, 4}, Board::SPARKLE);
    r.board->set_cube({4, 3}, 2);
    win_on_first_wave(*r.logic);
    ASSERT_TRUE(r->try_swap({4, 4}, {5, 4}));
    const auto& dets = r->last_steps[0].detonations;
    ASSERT_EQ(dets.size(), 2u);
    EXPECT_EQ(dets[0].radius, 4);
    EXPECT_EQ(dets[1].radius, 4);
    EXPECT_EQ(r.board->cube_level({4, 3}), 1);
    EXPECT_EQ(r->moves_left, 9);
}

TEST(SpecialsSwaps, RainbowWithAPlainCat) {
    auto r = make_round(stripes());
    r.board->grid[4][4] = Board::RAINBOW;
    int suit = r.board->grid[4][5];
    r.board->set_line_clear({0, 8}, Board::SHAKE, suit);
    Board before = *r.board;
    win_on_first_wave(*r.logic);
    ASSERT_TRUE(r->try_swap({4, 4}, {5, 4}));
    EXPECT_EQ(r->moves_left, 9);
    const StepRecord& first = r->last_steps[0];
    EXPECT_EQ(first.vortex_center, (Cell{5, 4}));
    std::set<std::pair<int, int>> cleared;
    for (Cell c : first.cleared) cleared.insert({c.x, c.y});
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        if (before.grid[c.y][c.x] == suit) {
            EXPECT_TRUE(cleared.count({c.x, c.y})) << c.x << "," << c.y;
        }
    }
    const auto* shake = find_det(first, Kind::SHAKE);
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->cells.size(), 9u);                  // sweeps cells of other suits too
    EXPECT_EQ(find_det(first, Kind::RAINBOW), nullptr);  // consumed without a record
}

TEST(SpecialsSwaps, RainbowWithALineCatSweepsFromTheRainbowsCell) {
    auto r = make_round(stripes());
    r.board->grid[4][4] = Board::RAINBOW;
    r.board->set_clearer({5, 4}, Board::NOD);
    win_on_first_wave(*r.logic);
    ASSERT_TRUE(r->try_swap({4, 4}, {5, 4}));
    const auto* nod = find_det(r->last_steps[0], Kind::NOD);
    ASSERT_NE(nod, nullptr);
    EXPECT_EQ(nod->pos, (Cell{4, 4}));
    for (Cell c : nod->cells) EXPECT_EQ(c.x, 4);
}

TEST(SpecialsSwaps, RainbowWithAnEmptyCellIsConsumedAlone) {
    auto r = make_round(stripes_with({{4, "****R.***"}}));
    win_on_first_wave(*r.logic);
    ASSERT_TRUE(r->try_swap({4, 4}, {5, 4}));
    EXPECT_EQ(r->moves_left, 9);
    EXPECT_EQ(r->last_steps[0].cleared, (std::vector<Cell>{{5, 4}}));
}

TEST(SpecialsSwaps, DoubleRainbowTable) {
    struct Case {
        const char* name;
        char around_a, around_b;  // code of a's and b's other neighbours
        int color_a, color_b;
    };
    const Case cases[] = {
        {"two suits", '1', '2', 1, 2},
        {"second sees only the first's suit", '0', '0', 0, -1},
        {"first sees no plain neighbour", 'C', '2', -1, 2},
    };
    for (const Case& c : cases) {
        auto rows = stripes();
        rows[4][4] = rows[4][5] = 'R';
        rows[4][3] = rows[3][4] = rows[5][4] = c.around_a;
        rows[4][6] = rows[3][5] = rows[5][5] = c.around_b;
        auto r = make_round(rows);
        ASSERT_FALSE(r.board->has_match()) << c.name;
        win_on_first_wave(*r.logic);
        ASSERT_TRUE(r->try_swap({4, 4}, {5, 4})) << c.name;
        const StepRecord& first = r->last_steps[0];
        ASSERT_EQ(first.vortex_groups.size(), 2u);
        EXPECT_EQ(first.vortex_groups[0], (StepRecord::VortexGroup{{4, 4}, c.color_a})) << c.name;
        EXPECT_EQ(first.vortex_groups[1], (StepRecord::VortexGroup{{5, 4}, c.color_b})) << c.name;
        for (int code : first.cleared_colors)
            EXPECT_TRUE(code == Board::RAINBOW || code == c.color_a || code == c.color_b) << c.name;
        EXPECT_EQ(r->moves_left, 9);
    }
}

TEST(SpecialsCharging, CapsHold) {
    struct Case {
        double line, sparkle, rainbow;
        int lines, sparkles, rainbows_min, rainbows_max;
    };
    // After the first rainbow the second comes at 1 % per spawn.
    const Case cases[] = {
        {1.0, 0.0, 0.0, 4, 0, 0, 0}, {0.0, 1.0, 0.0, 0, 2, 0, 0}, {0.0, 0.0, 1.0, 0, 0, 1, 2},
        {1.0, 1.0, 1.0, 4, 2, 1, 2}, {0.0, 0.0, 0.0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto r = make_round(stripes());
        r->line_clear_chance = c.line;
        r->sparkle_chance = c.sparkle;
        r->rainbow_chance = c.rainbow;
        Rng untouched = GameLogicPeer::rng(*r);
        auto spawns = spawns_of_all(*r.board);
        r->specials.charge_spawns(spawns);
        EXPECT_EQ(r.board->count_line_clearers(), c.lines);
        EXPECT_EQ(r.board->count_sparkles(), c.sparkles);
        EXPECT_GE(r.board->count_rainbows(), c.rainbows_min);
        EXPECT_LE(r.board->count_rainbows(), c.rainbows_max);
        int rainbow_records = 0;
        for (const auto& s : spawns) rainbow_records += s.color == Board::RAINBOW;
        EXPECT_EQ(rainbow_records, r.board->count_rainbows());
        if (c.line + c.sparkle + c.rainbow == 0.0) {
            EXPECT_EQ(GameLogicPeer::rng(*r).next_u32(), untouched.next_u32());
        }
    }
}

TEST(SpecialsCharging, SecondRainbowIsRare) {
    auto r = make_round(stripes());
    r.board->grid[0][0] = Board::RAINBOW;
    r->rainbow_chance = 1.0;
    int rainbows = 0;
    const int trials = 4000;
    for (int t = 0; t < trials; ++t) {
        std::vector<StepRecord::Spawn> one = {{{4, 4}, 2}};
        r->specials.charge_spawns(one);
        if (r.board->is_rainbow({4, 4})) {
            ++rainbows;
            r.board->grid[4][4] = 2;
        }
    }
    EXPECT_GT(rainbows, 10);  // about 40 at 1 %
    EXPECT_LT(rainbows, 100);
}

TEST(SpecialsCharging, ForcedLineKind) {
    std::set<int> kinds_random;
    for (uint64_t seed = 0; seed < 4; ++seed) {
        for (int forced : {-1, Board::SHAKE}) {
            auto r = make_round(stripes(), seed);
            r->line_clear_chance = 1.0;
            r->force_line_kind = forced;
            auto spawns = spawns_of_all(*r.board);
            r->specials.charge_spawns(spawns);
            for (int kind : r.board->clearers) {
                if (kind == Board::NO_CLEARER) continue;
                if (forced == Board::SHAKE) {
                    EXPECT_EQ(kind, Board::SHAKE);
                } else {
                    kinds_random.insert(kind);
                }
            }
        }
    }
    EXPECT_EQ(kinds_random, (std::set<int>{Board::NOD, Board::SHAKE}));
}

TEST(SpecialsCharging, ScriptedCentreColumn) {
    auto r = make_round(stripes());
    r->script_nod_sparkle = true;
    std::vector<StepRecord::Spawn> nod_only = {{{4, 7}, 1}};
    r->specials.charge_spawns(nod_only);
    EXPECT_TRUE(r.board->is_nod({4, 7}));
    EXPECT_TRUE(r->script_nod_sparkle);  // armed until the sparkle lands
    r.board->clear_specials({{4, 7}});
    std::vector<StepRecord::Spawn> both = {{{0, 0}, 0}, {{4, 7}, 1}, {{4, 8}, 2}};
    int suit = r.board->grid[8][4];
    r->specials.charge_spawns(both);
    EXPECT_TRUE(r.board->is_nod({4, 7}));
    EXPECT_TRUE(r.board->is_sparkle({4, 8}));
    EXPECT_EQ(r.board->grid[8][4], suit);
    EXPECT_FALSE(r.board->is_special({0, 0}));
    EXPECT_FALSE(r->script_nod_sparkle);
    r.board->clear_specials({{4, 7}, {4, 8}});
    r->specials.charge_spawns(both);
    EXPECT_FALSE(r.board->is_special({4, 7}) || r.board->is_special({4, 8}));
}

TEST(SpecialsCharging, OnlyCatsAreCharged) {
    auto r = make_round(stripes_with({{0, "C.V******"}}));
    r->rainbow_chance = 1.0;
    r->line_clear_chance = 1.0;
    std::vector<StepRecord::Spawn> odd = {{{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}, {{-1, 0}, 0}};
    r->specials.charge_spawns(odd);
    EXPECT_TRUE(r.board->is_cube({0, 0}));
    EXPECT_EQ(r.board->grid[0][1], Board::EMPTY);
    EXPECT_TRUE(r.board->is_void({2, 0}));
    EXPECT_EQ(r.board->count_line_clearers() + r.board->count_rainbows(), 0);
}

TEST(SpecialsCells, ColourListsSkipIceAndSpecials) {
    auto r = make_round(stripes_with({{0, "000******"}}));
    r.board->set_ice({1, 0}, 1);
    r.board->set_clearer({2, 0}, Board::NOD);
    auto plain = r->specials.cells_of_color(0);
    EXPECT_EQ(plain.front(), (Cell{0, 0}));
    EXPECT_EQ(std::count(plain.begin(), plain.end(), Cell{1, 0}), 0);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), Cell{2, 0}), 0);
    EXPECT_EQ(r->specials.line_cats_of_suit(0), (std::vector<Cell>{{2, 0}}));
    EXPECT_TRUE(r->specials.cells_of_color(-1).empty());
}

// Only plain cats on open cells take the level's sparkle cats, each picked by the rules'
// generator among the open cells in board order; once none is left the rest are skipped.
TEST(SpecialsPlacing, InitialSparklesFollowTheLevelsCount) {
    const auto rows = stripes_with({{0, "012C3VVVV"}});
    std::vector<std::string> walled(rows.begin(), rows.begin() + 1);
    walled.resize(Board::HEIGHT, "VVVVVVVVV");
    const std::vector<Cell> open = {{0, 0}, {1, 0}, {2, 0}};
    for (uint64_t seed : {3u, 8u, 21u}) {
        auto r = make_round(walled);
        r.board->set_ice({4, 0}, 1);
        GameLogicPeer::rng(*r).seed(seed);  // unlike the board's generator (seed 1)
        r->sparkle_initial = 1;
        r->specials.place_initial_sparkle();
        const Cell expected = open[Rng(seed).randi_range(0, 2)];
        EXPECT_TRUE(r.board->is_sparkle(expected)) << seed;
        EXPECT_EQ(r.board->count_sparkles(), 1);
    }
    auto r = make_round(walled);
    r.board->set_ice({4, 0}, 1);
    r->sparkle_initial = 5;
    r->specials.place_initial_sparkle();
    EXPECT_EQ(r.board->count_sparkles(), 3);
    for (Cell c : open) EXPECT_TRUE(r.board->is_sparkle(c));
    EXPECT_FALSE(r.board->is_special({4, 0}));
    EXPECT_TRUE(r.board->is_cube({3, 0}));
}

// With the switch on, the first spawn of the last wave that is a plain, un-iced cat
// becomes a line cat, while fewer than four stand.
TEST(SpecialsForcing, TheLastWavesFirstPlainSpawnBecomesALineCat) {
    struct Case {
        const char* name;
        bool force;
        int line_cats_before;  // standing in row 8
        int waves;             // 0: no move recorded
        Cell expected;         // NO_CELL: nothing changes
    };
    const Cell none = Board::NO_CELL;
    const Case cases[] = {
        {"switch off", false, 0, 2, none},
        {"no wave", true, 0, 0, none},
        {"cap reached", true, GameLogic::MAX_LINE_CLEARERS, 2, none},
        {"below the cap", true, GameLogic::MAX_LINE_CLEARERS - 1, 2, {3, 0}},
        {"one wave", true, 0, 1, {3, 0}},
    };
    for (const Case& c : cases) {
        auto r = make_round(stripes_with({{0, "*.*******"}}));
        r->force_line_clear = c.force;
        r->force_line_kind = Board::SHAKE;
        for (int x = 0; x < c.line_cats_before; ++x) r.board->set_clearer({x, 8}, Board::NOD);
        r.board->set_ice({0, 0}, 1);
        r.board->set_clearer({2, 0}, Board::SPARKLE);
        // Spawn order: iced, empty, sparkle, then plain cats; an earlier wave's spawn never counts.
        StepRecord earlier, last;
        earlier.spawns = {{{5, 5}, r.board->grid[5][5]}};
        last.spawns = {{{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}, {{3, 0}, 0}, {{4, 0}, 0}};
        if (c.waves == 2) r->last_steps = {earlier, last};
        if (c.waves == 1) r->last_steps = {last};
        r->specials.maybe_force_last_clearer();
        const int added = c.expected == none ? 0 : 1;
        EXPECT_EQ(r.board->count_line_clearers(), c.line_cats_before + added) << c.name;
        if (added) {
            EXPECT_TRUE(r.board->is_shake(c.expected)) << c.name;
        }
        EXPECT_FALSE(r.board->is_special({5, 5})) << c.name;
        EXPECT_FALSE(r.board->is_special({0, 0}) || r.board->is_special({1, 0})) << c.name;
    }
}

// After a move with the switch on, the line cat stands on a cell the last wave refilled.
TEST(SpecialsForcing, AMoveEndsWithALineCatOnTheLastRefill) {
    auto r = make_round(stripes_with({{4, "*00*0****"}}));
    r->force_line_clear = true;
    ASSERT_TRUE(r->try_swap({3, 4}, {4, 4}) || r->try_swap({4, 4}, {3, 4}));
    ASSERT_FALSE(r->last_steps.empty());
    EXPECT_GE(r.board->count_line_clearers(), 1);
    bool on_refill = false;
    for (const auto& s : r->last_steps.back().spawns) on_refill |= r.board->is_nod(s.pos) || r.board->is_shake(s.pos);
    EXPECT_TRUE(on_refill);
}
