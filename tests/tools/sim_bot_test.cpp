/*
 * Checks the bot from its smallest parts upwards: the score of a single swap, the greedy and the
 * random choice of a move, one whole game from a seed, and batches of games spread over threads.
 * Swap tests work on a hand-made board that the rules share, so a change to the board is at once a
 * change to the game. The game and batch tests rest on replay: the same level, chances and seed
 * must give the same game, which lets a batch be compared with games played singly or on another
 * number of threads. Captured logs reveal errors and the order of games.
 */
#include "tools/sim_bot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "scripts/rules/endless_levels.h"
#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"
#include "tests/support/game_logic_peer.h"

namespace {

// A board without a run: suit (x + 2y) mod 5 everywhere, then the test's own changes.
struct Table {
    // The board must be declared before the rules, since members are initialised in that order and
    // the rules are built from this pointer. Both then work on the same board.
    std::shared_ptr<Board> board = std::make_shared<Board>(1);
    GameLogic rules{board};

    // Neighbours in a row differ by 1 and neighbours in a column by 2, modulo 5, so no two
    // touching cells match. The top row begins 0 1 2 3 4 and the next one 2 3 4 0 1.
    Table() {
        for (int y = 0; y < Board::HEIGHT; ++y) {
            for (int x = 0; x < Board::WIDTH; ++x) board->set_cell({x, y}, (x + 2 * y) % 5);
        }
    }
    void put(int x, int y, int code) { board->set_cell({x, y}, code); }
};

// Row `y` starts 4 4 2; the 4 below the 2 completes the row when swapped up.
void plant_row_run(Table& t, int y = 0) {
    // Swapping (2, y) with (2, y + 1) turns the row into 4 4 4, a run of three. The row below must
    // exist, so y can't be the last row.
    t.put(0, y, 4);
    t.put(1, y, 4);
    t.put(2, y, 2);
    t.put(2, y + 1, 4);
}

// Finds a seed whose first random number is not below EPSILON, the share of random moves, so the
// bot's first choice is the greedy one. The probe has already used up that number, so a fresh
// generator with the same seed is returned.
Rng greedy_bot() {
    for (uint64_t seed = 1;; ++seed) {
        Rng probe(seed);
        if (probe.randf() >= SimBot::EPSILON) return Rng(seed);
    }
}

}  // namespace

TEST(SimBot, MedianTakesTheUpperMiddle) {
    struct Case {
        std::vector<double> values;
        double median;
    };
    // For an even count the upper of the two middle values is taken, with no averaging: 1 2 3 4
    // gives 3, and 4 4 1 9 9 9 sorts to 1 4 4 9 9 9 and gives 9. An empty list gives 0.
    const Case cases[] = {
        {{}, 0.0}, {{5}, 5.0}, {{1, 2, 3, 4}, 3.0}, {{3, 1, 2}, 2.0}, {{4, 4, 1, 9, 9, 9}, 9.0},
    };
    for (const Case& c : cases) EXPECT_EQ(SimBot::median(c.values), c.median);
}

TEST(SimBot, CombinationListsCrossTheAxes) {
    // The full lists have six values per axis and the coarse ones three. So 6, 36 and 216 stand
    // for one, two and three axes in use, and 9 and 27 for two and three. An axis not in use stays
    // at 0.
    EXPECT_EQ(SimBot::_combos_for(0).size(), 6u);
    EXPECT_EQ(SimBot::_combos_for(3).size(), 36u);
    EXPECT_EQ(SimBot::_combos_for(6).size(), 216u);
    EXPECT_EQ(SimBot::_combos_coarse(5).size(), 9u);
    EXPECT_EQ(SimBot::_combos_coarse(6).size(), 27u);
    for (const SimBot::Combo& c : SimBot::_combos_for(0)) EXPECT_EQ(c.r, 0.0);
    // Rainbow outermost, sparkle innermost.
    std::vector<SimBot::Combo> six = SimBot::_combos_for(6);
    // The index shows the nesting: s changes at every step, l after 6 entries and r after 36.
    EXPECT_EQ(six[1].s, 0.02);
    EXPECT_EQ(six[6].l, 0.02);
    EXPECT_EQ(six[36].r, 0.02);
    std::vector<SimBot::Combo> three = SimBot::_combos_for(3);
    EXPECT_EQ(three[1].l, 0.02);
    EXPECT_EQ(three[1].s, 0.0);
    EXPECT_EQ(three.back().r, 0.1);
}

TEST(SimBot, SwapGainCountsRunsAndBonuses) {
    struct Case {
        const char* name;
        // A plain function pointer, so the setups can't capture anything and must do all their
        // work through the table they are given.
        void (*setup)(Table&);
        double gain;
    };
    const Case cases[] = {
        {"plain run", [](Table&) {}, 3.0},
        {"goal colour",
         [](Table& t) {
             // Each of the three cleared cells counts 1, plus 1.5 if it has the goal's colour: 3 x
             // 2.5 = 7.5. When both goals want the colour the bonus is added twice: 3 x 4 = 12.
             t.rules.goal.kind = Goal::COLLECT_COLOR;
             t.rules.goal.color = 4;
         },
         7.5},
        {"both goals' colour",
         [](Table& t) {
             t.rules.goal.kind = Goal::COLLECT_COLOR;
             t.rules.goal.color = 4;
             t.rules.goal2.kind = Goal::COLLECT_COLOR;
             t.rules.goal2.color = 4;
             // The target is what makes the second goal count. In the next case goal2 has a kind
             // and a colour but no target, and the gain stays at 3.
             t.rules.goal2.target = 10;
         },
         12.0},
        {"second colour without a second goal",
         [](Table& t) {
             t.rules.goal2.kind = Goal::COLLECT_COLOR;
             t.rules.goal2.color = 4;
         },
         3.0},
        {"cube beside a cleared cell",
         [](Table& t) {
             // The cube lies directly below the cleared cell (0, 0) and adds 2 to the 3 for the
             // run. The ice case works the same way, while a cube adds nothing when the goal is
             // ice.
             t.rules.goal.kind = Goal::CLEAR_CUBES;
             t.board->set_cube({0, 1}, 1);
         },
         5.0},
        {"ice beside a cleared cell",
         [](Table& t) {
             t.rules.goal.kind = Goal::CLEAR_ICE;
             t.board->set_ice({1, 1}, 1);
         },
         5.0},
        {"cube next to an ice goal",
         [](Table& t) {
             t.rules.goal.kind = Goal::CLEAR_ICE;
             t.board->set_cube({0, 1}, 1);
         },
         3.0},
        {"iced partner",
         [](Table& t) {
             t.board->set_ice({2, 1}, 1);
         },
         0.0},
        {"cube partner",
         [](Table& t) {
             t.board->set_cube({2, 1}, 1);
         },
         0.0},
        {"void partner", [](Table& t) { t.put(2, 1, Board::VOID); }, 0.0},
    };
    for (const Case& c : cases) {
        Table t;
        plant_row_run(t);
        // The setup runs after the run is planted, so it can put ice, a cube or a void on a cell
        // the swap needs.
        c.setup(t);
        // Scoring a swap must leave the board as it was, also when the swap turns out to be worth
        // nothing.
        auto before = t.board->grid;
        EXPECT_EQ(SimBot::_swap_gain(t.rules, {2, 0}, {2, 1}), c.gain) << c.name;
        EXPECT_EQ(t.board->grid, before) << c.name;
    }
}

TEST(SimBot, SwapGainOfRainbows) {
    Table t;
    t.put(4, 4, Board::RAINBOW);
    int partner = t.board->get_cell({5, 4});
    // A rainbow is worth the number of cells with its partner's colour. The count is taken after
    // the rainbow is placed, so it matches the board being scored.
    int n = 0;
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) n += t.board->get_cell({x, y}) == partner;
    }
    EXPECT_EQ(SimBot::_swap_gain(t.rules, {4, 4}, {5, 4}), n);
    t.rules.goal.kind = Goal::COLLECT_COLOR;
    t.rules.goal.color = partner;
    // The rainbow is now the second cell of the pair, which must make no difference. With the
    // goal's colour each cell counts 2.5.
    EXPECT_EQ(SimBot::_swap_gain(t.rules, {5, 4}, {4, 4}), n * 2.5);
    // A rainbow beside another rainbow, or beside an empty cell, has no colour to collect and
    // gains 0.
    t.put(5, 4, Board::RAINBOW);
    EXPECT_EQ(SimBot::_swap_gain(t.rules, {4, 4}, {5, 4}), 0.0);
    t.put(5, 4, Board::EMPTY);
    EXPECT_EQ(SimBot::_swap_gain(t.rules, {4, 4}, {5, 4}), 0.0);
}

TEST(SimBot, CookieCellsEarnNothing) {
    Table t;
    plant_row_run(t);
    // The cookie sits on the very cell whose 4 would complete the row.
    t.board->set_cookie({2, 1}, 3);
    EXPECT_EQ(SimBot::_swap_gain(t.rules, {2, 0}, {2, 1}), 0.0);
}

TEST(SimBot, GreedyChoiceTakesTheFirstBestPair) {
    Table t;
    plant_row_run(t);
    // The same run again lower down: equal gain, later in scan order.
    plant_row_run(t, 5);
    // Planting must not itself create a run, and the two swaps must tie. Otherwise the test would
    // not show that the earlier pair wins a tie.
    ASSERT_TRUE(t.board->find_matches().empty());
    ASSERT_EQ(SimBot::_swap_gain(t.rules, {2, 5}, {2, 6}), SimBot::_swap_gain(t.rules, {2, 0}, {2, 1}));
    Rng bot = greedy_bot();
    std::optional<SimBot::Move> move = SimBot::_pick_move(t.rules, bot);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->first, (Cell{2, 0}));
    EXPECT_EQ(move->second, (Cell{2, 1}));
}

TEST(SimBot, RandomMoveIsLegalOrNone) {
    Table t;
    plant_row_run(t);
    // A table never starts a game, so the status has to be set by hand.
    t.rules.status = GameLogic::Status::PLAYING;
    Rng bot(3);
    for (int i = 0; i < 20; ++i) {
        std::optional<SimBot::Move> move = SimBot::_random_legal_move(t.rules, bot);
        ASSERT_TRUE(move.has_value());
        EXPECT_TRUE(GameLogicPeer::is_legal_swap(t.rules, move->first, move->second));
    }
    // Stripes of suits along the diagonals offer no swap at all.
    Table dead;
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) dead.put(x, y, (x + y) % 5 == 0 ? 0 : (x + y) % 5);
    }
    // Confirms through the rules that the striped board really has no move, so the empty answer
    // below is the right one.
    ASSERT_FALSE(dead.rules.has_any_move());
    EXPECT_FALSE(SimBot::_random_legal_move(dead.rules, bot).has_value());
}

TEST(SimBot, GameWithoutAMoveEndsStuck) {
    Level level;
    level.goal.kind = Goal::COLLECT_COLOR;
    level.goal.target = 5;
    level.goal.color = 0;
    level.moves = 6;
    Level::Row voids;
    voids.fill(Board::VOID);
    level.start_grid.assign(9, voids);
    // Only two neighbouring cells are playable, (3, 4) and (4, 4), as the grid is indexed by row
    // first. Two cells can't form a run of three, so the game is stuck before its first move and
    // all 6 moves remain.
    level.start_grid[4][3] = Board::GRID_ANY;
    level.start_grid[4][4] = Board::GRID_ANY;
    engine::LogCapture log;
    SimBot::GameResult res = SimBot::_play_one(level, 0, 0, 0, 11);
    EXPECT_FALSE(res.win);
    EXPECT_TRUE(res.stuck);
    EXPECT_EQ(res.moves_left, 6);
}

TEST(SimBot, GamesReplayAndNeverOutlastTheirBudget) {
    engine::LogCapture log;
    for (int slot : {0, 11, 54, 84}) {
        Level level = EndlessLevels::get_level(slot);
        for (uint64_t seed = 0; seed < 12; ++seed) {
            // Two games with identical arguments must agree in every result, so all chance has to
            // come from the seed.
            SimBot::GameResult a = SimBot::_play_one(level, 0.03, 0.06, 0.05, seed);
            SimBot::GameResult b = SimBot::_play_one(level, 0.03, 0.06, 0.05, seed);
            EXPECT_EQ(a.win, b.win);
            EXPECT_EQ(a.moves_left, b.moves_left);
            EXPECT_EQ(a.stuck, b.stuck);
            EXPECT_GE(a.moves_left, 0);
            // Strictly less than the budget: each of these games must make at least one move.
            EXPECT_LT(a.moves_left, level.moves);
            EXPECT_FALSE(a.win && a.stuck);
        }
    }
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, "SimBot._play_one"));
}

TEST(SimBot, BatchSeedsFollowIndexTrialAndBudget) {
    Levels levels;
    SimBot sim;
    const SimBot::Combo combo{0.02, 0.06, 0.0};
    for (int budget : {-1, 12}) {
        SimBot::BatchResult batch = sim._run_combo(levels, 4, combo, 5, 4, budget);
        Level level = levels.get_level(4);
        // Game t of the batch is played with seed base + t, so index 4 and seed 5 give seeds 4005
        // to 4008. A budget of 12 also replaces the level's moves and shifts the base by 1200000,
        // to 1204005. A budget of -1 changes neither.
        uint64_t base = 4000 + 5;
        if (budget > 0) {
            level.moves = budget;
            base += 100000ull * budget;
        }
        std::vector<int> wins_left;
        int stuck = 0;
        for (int t = 0; t < 4; ++t) {
            SimBot::GameResult game = SimBot::_play_one(level, combo.r, combo.l, combo.s, base + t);
            if (game.win) wins_left.push_back(game.moves_left);
            stuck += game.stuck;
        }
        EXPECT_EQ(batch.wins_left, wins_left) << budget;
        EXPECT_EQ(batch.stuck, stuck);
        EXPECT_DOUBLE_EQ(batch.pct, 100.0 * wins_left.size() / 4);
        EXPECT_EQ(batch.moves, level.moves);
        EXPECT_EQ(batch.r, combo.r);
    }
}

TEST(SimBot, BatchWithoutWinsReportsZeros) {
    Level level = EndlessLevels::get_level(0);
    // With a single move none of the five games is won, so the median is taken over an empty list
    // and must come out as 0.
    level.moves = 1;
    SimBot::BatchResult batch = SimBot::_run_games(level, {0, 0, 0}, 0, 5);
    EXPECT_EQ(batch.pct, 0.0);
    EXPECT_EQ(batch.med_left, 0.0);
    EXPECT_TRUE(batch.wins_left.empty());
}

TEST(SimBot, BatchesOnSeveralThreadsMatchOneThread) {
    // Batches whose start grids hold an unknown code, each at its own cell: every game of a
    // batch logs that cell, so the order of the log shows the order of the games.
    std::vector<SimBot::Batch> batches;
    for (int x = 0; x < Board::WIDTH; ++x) {
        Level level = EndlessLevels::get_level(54);
        level.start_grid[0][static_cast<size_t>(x)] = 99;
        batches.push_back({level, {0.03, 0.06, 0.05}, 500u * static_cast<uint64_t>(x), 3});
    }
    // Catches what is logged by the single batches replayed further down, which run outside the
    // captures made in the lambda.
    engine::LogCapture quiet;
    auto played = [&](int jobs) {
        engine::LogCapture log;
        std::vector<SimBot::BatchResult> results = SimBot::_run_batches(batches, jobs);
        std::vector<std::string> cells;
        // Keeps just the part of each message that names the cell, which is enough to tell which
        // batch it came from.
        for (const engine::LogEntry& e : log.entries())
            if (e.message.find("unknown code 99") != std::string::npos)
                cells.push_back(e.message.substr(e.message.find(" at ")));
        return std::make_pair(results, cells);
    };
    auto [one, one_log] = played(1);
    auto [four, four_log] = played(4);
    ASSERT_EQ(one.size(), batches.size());
    ASSERT_EQ(four.size(), batches.size());
    for (size_t k = 0; k < batches.size(); ++k) {
        EXPECT_EQ(one[k].wins_left, four[k].wins_left) << k;
        EXPECT_EQ(one[k].stuck, four[k].stuck) << k;
        EXPECT_EQ(one[k].pct, four[k].pct) << k;
        EXPECT_EQ(one[k].med_left, four[k].med_left) << k;
        const SimBot::Batch& b = batches[k];
        // Playing the batch directly must give the same wins too, so results don't depend on which
        // other batches are running.
        EXPECT_EQ(SimBot::_run_games(b.level, b.combo, b.seed_base, b.n).wins_left, one[k].wins_left) << k;
    }
    ASSERT_EQ(one_log.size(), 3 * batches.size());
    // The log must be in the same order with four threads as with one, though batches may finish
    // in a different order.
    EXPECT_EQ(one_log, four_log);
    // Three games a batch give three equal entries in a row: entries 0 to 2 name (0,0), entries 3
    // to 5 name (1,0), and so on.
    for (size_t i = 0; i < one_log.size(); ++i)
        EXPECT_EQ(one_log[i], engine::format(" at (%d,0) becomes a cat", static_cast<int>(i / 3))) << i;
}
