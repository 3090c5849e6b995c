/*
 * Plays rounds through GameLogic: which swaps are legal, what a swap records, how a board without
 * a move is repaired, and what boosters do. Most tests draw a board with make_round and drive it
 * directly, while others build a Level and go through start_round. Board, GameLogic and the bot
 * that picks moves each have their own generator, so a repeatable game needs all of them seeded.
 * The stripes have neither a run nor a legal swap, so a move found on them comes from what the
 * test added.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/log.h"
#include "scripts/rules/economy.h"
#include "tests/game/rules/round_fixture.h"
#include "tests/support/board_peer.h"
#include "tests/support/game_logic_peer.h"

using Status = GameLogic::Status;

namespace {

// Turns drawn rows into the start grid of a Level by way of a throwaway board. The rows are copied
// out, so nothing refers to the scratch board after the return.
std::vector<Board::Row> literal_rows(const std::vector<std::string>& rows) {
    Board scratch;
    draw_board(scratch, rows);
    return {scratch.grid.begin(), scratch.grid.end()};
}

// The k-th legal swap in scan order (right, then down), k wrapped; false when there is none.
bool pick_move(GameLogic& logic, Rng& bot, Cell& a, Cell& b) {
    std::vector<std::pair<Cell, Cell>> legal;
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell p = Board::cell_at(i);
        // Looking only right and down lists each pair of neighbours once.
        for (Cell q : {Cell{p.x + 1, p.y}, Cell{p.x, p.y + 1}})
            if (Board::in_bounds(q) && GameLogicPeer::is_legal_swap(logic, p, q)) legal.push_back({p, q});
    }
    // Without this exit the range would be 0 to -1, for which randi_range answers 0, and the
    // lookup would read from an empty list. The two output cells stay as they were.
    if (legal.empty()) return false;
    auto pick = legal[bot.randi_range(0, static_cast<int>(legal.size()) - 1)];
    a = pick.first;
    b = pick.second;
    return true;
}

// A level with cubes and ice. The goal target equals the number of cubes placed, so change the two
// together.
Level cube_level() {
    Level level;
    level.goal.kind = Goal::CLEAR_CUBES;
    level.goal.target = 12;
    level.moves = 30;
    level.cube_count = 12;
    level.ice_count = 6;
    level.rainbow_chance = 0.03;
    level.line_clear_chance = 0.06;
    level.sparkle_chance = 0.04;
    level.sparkle_initial = 1;
    return level;
}

// A level with cookies, two goals and spawning from the top, to cover what cube_level does not.
Level cookie_level() {
    Level level;
    level.goal.kind = Goal::CLEAR_COOKIES;
    level.goal.target = 20;
    level.goal2.kind = Goal::COLLECT_COLOR;
    level.goal2.color = 2;
    level.goal2.target = 15;
    level.moves = 30;
    level.color_count = 4;
    level.rainbow_chance = 0.03;
    level.line_clear_chance = 0.06;
    level.spawn_from_top = true;
    Level::Row any;
    any.fill(Board::GRID_ANY);
    level.start_grid.assign(9, any);
    // Rows 2-3 and 5-6 over columns 1 to 8 make two bands of four 2 by 2 cookies. Column 0 stays
    // free.
    for (int y : {2, 3, 5, 6})
        for (int x = 1; x < 9; ++x) level.start_grid[y][x] = Board::GRID_COOKIE;
    level.start_grid[0][0] = level.start_grid[0][8] = Board::VOID;
    level.start_grid[8][4] = Board::GRID_FLOWER;
    // The keys are anchors: (1,2) is the first block of the upper band and (7,5) the last of the
    // lower one. A key inside a block would not name a cookie.
    level.cookie_layers = {{{1, 2}, 4}, {{7, 5}, 2}};
    return level;
}

}  // namespace

TEST(RoundMoves, DeadStripesAndOneCompletingSwap) {
    EXPECT_FALSE(make_round(stripes())->has_any_move());
    // Zeros stand at x = 2, 3 and 5. Swapping (4,4) with (5,4) brings the third one to x = 4 and
    // completes the run.
    auto r = make_round(stripes_with({{4, "**00*0***"}}));
    EXPECT_TRUE(r->has_any_move());
    EXPECT_TRUE(GameLogicPeer::is_legal_swap(*r, {4, 4}, {5, 4}));
    // The same swap is tried with the completing cell first iced, then a cube. Neither can be
    // moved, so the move is gone.
    for (bool cube : {false, true}) {
        auto blocked = make_round(stripes_with({{4, cube ? "**00*C***" : "**00*0***"}}));
        if (!cube) blocked.board->set_ice({5, 4}, 1);
        EXPECT_FALSE(GameLogicPeer::is_legal_swap(*blocked, {4, 4}, {5, 4})) << cube;
    }
}

TEST(RoundMoves, LegalityFollowsTheBoardBetweenQuestions) {
    // The answers are worked out once per board; every way of changing the board between two
    // questions must show.
    auto r = make_round(stripes_with({{4, "**00*0***"}}));
    const Cell a{4, 4}, b{5, 4};
    EXPECT_TRUE(GameLogicPeer::is_legal_swap(*r, a, b));
    // This writes to the grid without any setter, so remembered answers cannot rely on setters to
    // tell them of a change.
    r.board->grid[4][5] = stripe_suit(5, 4);  // the completing cat is gone
    EXPECT_FALSE(GameLogicPeer::is_legal_swap(*r, a, b));
    r.board->grid[4][5] = 0;
    EXPECT_TRUE(GameLogicPeer::is_legal_swap(*r, a, b));
    // The ice covers a cat that is not swapped at all. Legality therefore depends on the whole
    // run, not just on the two cells.
    r.board->set_ice({3, 4}, 1);  // ice on the run breaks it
    EXPECT_FALSE(GameLogicPeer::is_legal_swap(*r, a, b));
    r.board->set_ice({3, 4}, 0);
    EXPECT_TRUE(GameLogicPeer::is_legal_swap(*r, a, b));
    // A run already on the board makes every free swap that leaves it standing legal.
    auto dead = make_round(stripes());
    EXPECT_FALSE(GameLogicPeer::is_legal_swap(*dead, {0, 8}, {1, 8}));
    // The run is made in the top row while the swap asked about lies in the bottom row, so the two
    // cannot touch each other.
    for (int x = 0; x < 3; ++x) dead.board->grid[0][x] = 3;
    EXPECT_TRUE(GameLogicPeer::is_legal_swap(*dead, {0, 8}, {1, 8}));
    EXPECT_TRUE(dead->has_any_move());
    dead.board->grid[0][1] = stripe_suit(1, 0);
    EXPECT_FALSE(GameLogicPeer::is_legal_swap(*dead, {0, 8}, {1, 8}));
}

// A rainbow can be swapped with a plain cat, so it is a move by itself unless walled in. A sparkle
// needs another special beside it.
TEST(RoundMoves, SpecialsAsMoves) {
    EXPECT_TRUE(make_round(stripes_with({{0, "R********"}}))->has_any_move());
    // Cubes fill both neighbours of the corner, which leaves the rainbow nothing to swap with.
    EXPECT_FALSE(make_round(stripes_with({{0, "RC*******"}, {1, "C********"}}))->has_any_move());
    auto lone = make_round(stripes());
    lone.board->set_clearer({4, 4}, Board::SPARKLE);
    EXPECT_FALSE(lone->has_any_move());
    lone.board->set_clearer({4, 5}, Board::NOD);
    EXPECT_TRUE(lone->has_any_move());
    EXPECT_TRUE(GameLogicPeer::is_legal_swap(*lone, {4, 4}, {4, 5}));
}

// A refused swap must leave board, moves, status and the last records alone, whichever cell is
// named first.
TEST(RoundSwaps, RefusedSwapsChangeNothing) {
    struct Case {
        const char* name;
        Cell a, b;
        Status status;
    };
    // Row 4 holds a ready move at (4,4)-(5,4); the other cells are dead stripes.
    const Case cases[] = {
        {"round won", {4, 4}, {5, 4}, Status::WON},
        {"round lost", {4, 4}, {5, 4}, Status::LOST},
        {"not neighbours", {3, 4}, {5, 4}, Status::PLAYING},
        {"diagonal", {4, 4}, {5, 5}, Status::PLAYING},
        {"same cell", {4, 4}, {4, 4}, Status::PLAYING},
        {"iced", {0, 0}, {1, 0}, Status::PLAYING},
        {"cube", {2, 0}, {3, 0}, Status::PLAYING},
        {"void", {4, 1}, {4, 0}, Status::PLAYING},
        {"cookie", {6, 7}, {6, 8}, Status::PLAYING},
        {"off the board left", {-1, 4}, {0, 4}, Status::PLAYING},
        {"off the board below", {8, 8}, {8, 9}, Status::PLAYING},
        {"far off", {1000, 1000}, {1000, 1001}, Status::PLAYING},
        {"extreme", {std::numeric_limits<int>::min(), 0}, {std::numeric_limits<int>::max(), 0}, Status::PLAYING},
        {"no match", {0, 7}, {1, 7}, Status::PLAYING},
        {"sparkle with a plain cat", {7, 2}, {8, 2}, Status::PLAYING},
    };
    for (const Case& c : cases) {
        // A fresh board for each case carries all the obstacles at once: a cube at (3,0), a void
        // at (4,1), ice at (0,0), a cookie at (6,6) and a sparkle at (7,2).
        auto r = make_round(stripes_with({{0, "***C*****"}, {1, "****V****"}, {4, "**00*0***"}}));
        r.board->set_ice({0, 0}, 1);
        r.board->set_cookie({6, 6}, 2);
        r.board->set_clearer({7, 2}, Board::SPARKLE);
        r->status = c.status;
        // Two blank records stand in for an earlier move. A refusal that cleared the list would
        // change the size.
        r->last_steps.resize(2);
        Board before = *r.board;
        EXPECT_FALSE(r->try_swap(c.a, c.b)) << c.name;
        EXPECT_FALSE(r->try_swap(c.b, c.a)) << c.name;
        EXPECT_TRUE(same_board(*r.board, before)) << c.name;
        EXPECT_EQ(r->moves_left, 10) << c.name;
        EXPECT_EQ(r->status, c.status) << c.name;
        EXPECT_EQ(r->last_steps.size(), 2u) << c.name;
        // Adjacency is a separate question from is_legal_swap, so cases that fail only for lack of
        // it are left out here. The names are compared as std::string because comparing char
        // pointers would compare addresses.
        if (c.status == Status::PLAYING && c.name != std::string("no match") &&
            c.name != std::string("sparkle with a plain cat") && c.name != std::string("not neighbours") &&
            c.name != std::string("diagonal")) {
            EXPECT_FALSE(GameLogicPeer::is_legal_swap(*r, c.a, c.b)) << c.name;
        }
    }
}

TEST(RoundSwaps, LineCatSwappedIntoAMatchFires) {
    auto r = make_round(stripes_with({{4, "**00*0***"}}));
    // The line cat keeps suit 0, so it can complete the run itself.
    r.board->set_clearer({5, 4}, Board::SHAKE);
    r->goal.kind = Goal::SCORE;
    // The target is far off, so that the round is not won by this swap.
    r->goal.target = 1000;
    ASSERT_TRUE(r->try_swap({5, 4}, {4, 4}));
    ASSERT_FALSE(r->last_steps.empty());
    ASSERT_FALSE(r->last_steps[0].detonations.empty());
    EXPECT_EQ(r->last_steps[0].detonations[0].kind, StepRecord::Detonation::Kind::SHAKE);
    // The detonation belongs to the cell the cat landed on, not to (5,4) where it started.
    EXPECT_EQ(r->last_steps[0].detonations[0].pos, (Cell{4, 4}));
    EXPECT_EQ(r->moves_left, 9);
}

// plant_move may re-deal only the cells it is given, and must leave a legal swap without leaving a
// finished run.
TEST(RoundPlant, WholeBoardSpawnColumnAndFailure) {
    auto whole = make_round(stripes());
    std::vector<Cell> all;
    for (int i = 0; i < Board::CELLS; ++i) all.push_back(Board::cell_at(i));
    EXPECT_TRUE(GameLogicPeer::plant_move(*whole, all));
    EXPECT_FALSE(whole.board->has_match());
    EXPECT_TRUE(whole->has_any_move());

    auto column = make_round(stripes());
    Board before = *column.board;
    // Three cells in line at the top of a column, like those a spawn fills, are enough to plant a
    // move.
    std::vector<Cell> spawned = {{4, 0}, {4, 1}, {4, 2}};
    EXPECT_TRUE(GameLogicPeer::plant_move(*column, spawned));
    EXPECT_FALSE(column.board->has_match());
    EXPECT_TRUE(column->has_any_move());
    // Cells outside the spawn list count as settled and must keep their cats.
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        if (c.x != 4 || c.y > 2) {
            EXPECT_EQ(column.board->grid[c.y][c.x], before.grid[c.y][c.x]);
        }
    }

    auto no_triple = make_round(stripes());
    Board untouched = *no_triple.board;
    // Two cells cannot hold the three cats that a planted move needs.
    EXPECT_FALSE(GameLogicPeer::plant_move(*no_triple, {{0, 0}, {1, 0}}));
    // Indices 0 and 1 are the two cells handed over, so the comparison starts behind them.
    for (int i = 2; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        EXPECT_EQ(no_triple.board->grid[c.y][c.x], untouched.grid[c.y][c.x]);
    }
    // The two cells were re-dealt: the generator no longer stands where a fresh board's does.
    EXPECT_NE(BoardPeer::rng(*no_triple.board).next_u32(), Rng(1).next_u32());

    auto one_colour = make_round(stripes());
    // With a single colour, three dealt cats in line already form a run, so no board can be free
    // of runs and still offer a move.
    one_colour.board->color_count = 1;
    EXPECT_FALSE(GameLogicPeer::plant_move(*one_colour, all));
}

TEST(RoundPlant, IcedTripleIsNoMove) {
    // A spawn cell can be iced (ice scattered on an empty cell): planting through it would
    // leave a run that the swap cannot complete.
    auto r = make_round(stripes());
    r.board->set_ice({4, 1}, 1);
    // The same three cells succeed in the test above without ice, so the ice in the middle is what
    // makes the difference.
    EXPECT_FALSE(GameLogicPeer::plant_move(*r, {{4, 0}, {4, 1}, {4, 2}}));
}

TEST(RoundStart, CopiesTheLevelAndPlacesInitialSpecials) {
    auto board = std::make_shared<Board>(3);
    GameLogic logic(board);
    GameLogicPeer::rng(logic).seed(3);
    // Both switches are set before start_round, so they must survive the copying of the level.
    logic.force_line_clear = true;
    logic.set_force_rainbow(true, 0.03);
    Level level = cube_level();
    level.sparkle_initial = 2;
    level.goal2.kind = Goal::SCORE;
    level.goal2.target = 99;
    logic.start_round(level);
    EXPECT_EQ(logic.status, Status::PLAYING);
    EXPECT_EQ(logic.moves_left, 30);
    EXPECT_EQ(logic.goal.kind, Goal::CLEAR_CUBES);
    EXPECT_EQ(logic.goal.target, 12);
    EXPECT_TRUE(logic.has_second_goal());
    // The forced rainbow overrides the 0.03 of the level, while the forced line cat leaves the
    // chance at 0.06 and only shows in the count below.
    EXPECT_EQ(logic.rainbow_chance, 1.0);
    EXPECT_EQ(logic.line_clear_chance, 0.06);
    EXPECT_EQ(board->count_rainbows(), 1);
    EXPECT_EQ(board->count_line_clearers(), 1);
    EXPECT_EQ(board->count_sparkles(), 2);
    EXPECT_EQ(board->cube_remaining(), 12);
    EXPECT_EQ(board->ice_remaining(), 6);
    EXPECT_TRUE(logic.has_any_move());
    // Switching the force off puts back the chance given as second argument.
    logic.set_force_rainbow(false, 0.03);
    EXPECT_EQ(logic.rainbow_chance, 0.03);
}

// The layout starts without a move. The repair may change cats but must keep the 18 cubes and the
// void row, and must manage without a warning.
TEST(RoundStart, DeadStartGridIsRepaired) {
    Level level;
    level.moves = 10;
    level.start_grid = literal_rows(stripes_with({{0, "CCCCCCCCC"}, {1, "CCCCCCCCC"}, {8, "VVVVVVVVV"}}));
    auto board = std::make_shared<Board>(5);
    GameLogic logic(board);
    engine::LogCapture log;
    logic.start_round(level);
    EXPECT_TRUE(logic.has_any_move());
    EXPECT_FALSE(board->has_match());
    EXPECT_EQ(board->cube_remaining(), 18);
    for (int x = 0; x < 9; ++x) EXPECT_TRUE(board->is_void({x, 8}));
    EXPECT_TRUE(log.entries().empty());
}

TEST(RoundStart, PathologicalBoardWarns) {
    Level level;
    level.moves = 10;
    auto rows = std::vector<std::string>(9, "CCCCCCCCC");
    // Only (3,4) and (4,4) hold cats. Two cats can never make a run of three, so no re-deal helps.
    rows[4] = "CCC**CCCC";
    level.start_grid = literal_rows(rows);
    GameLogic logic(std::make_shared<Board>(5));
    engine::LogCapture log;
    logic.start_round(level);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "guaranteed-move: could not repair the starting board (pathological layout?)"));
    // The round still starts; the failed repair is reported, not fatal.
    EXPECT_EQ(logic.status, Status::PLAYING);
}

TEST(RoundRepair, CascadeLeavingNoMoveIsRepaired) {
    int dead_without_repair = 0;
    for (uint64_t seed = 0; seed < 30; ++seed) {
        // The same seed is played with moves to spare and with the last move. The second run shows
        // what the cascade leaves when no repair follows.
        for (int budget : {10, 1}) {
            auto r = make_round(stripes_with({{0, "00*0*****"}}), seed);
            r->goal.kind = Goal::SCORE;
            r->goal.target = 1000;
            r->moves_left = budget;
            engine::LogCapture log;
            ASSERT_TRUE(r->try_swap({2, 0}, {3, 0}));
            if (budget == 1) {
                dead_without_repair += !r->has_any_move();
                continue;
            }
            EXPECT_TRUE(r->has_any_move()) << seed;
            EXPECT_FALSE(r.board->has_match()) << seed;
            EXPECT_TRUE(log.entries().empty()) << seed;
            // A repair changes spawned cats after they were recorded. The last record must carry
            // the new colours, or it would disagree with the board.
            for (const auto& s : r->last_steps.back().spawns) EXPECT_EQ(s.color, r.board->get_cell(s.pos)) << seed;
        }
    }
    // If no seed ended dead, the checks above would pass without any repair having run.
    EXPECT_GT(dead_without_repair, 0);  // the last move is not repaired
}

// A won round needs no further move, so boards may stay dead. At least one of the 30 seeds must
// show that.
TEST(RoundRepair, NoRepairAfterAWinningMove) {
    int dead = 0;
    for (uint64_t seed = 0; seed < 30; ++seed) {
        auto r = make_round(stripes_with({{0, "00*0*****"}}), seed);
        win_on_first_wave(*r.logic);
        ASSERT_TRUE(r->try_swap({2, 0}, {3, 0}));
        EXPECT_EQ(r->status, Status::WON);
        dead += !r->has_any_move();
    }
    EXPECT_GT(dead, 0);
}

// Plays whole games with a random bot and checks the promises that hold between moves: a move is
// on offer, the caps on specials hold, and the records explain the score.
TEST(RoundPlay, EveryBoardAtRestOffersAMove) {
    engine::LogCapture log;  // the spawn stage of the repair may give way to the settled cats
    for (const Level& level : {cube_level(), cookie_level()}) {
        for (uint64_t seed = 0; seed < 25; ++seed) {
            auto board = std::make_shared<Board>(seed);
            GameLogic logic(board);
            GameLogicPeer::rng(logic).seed(seed);
            Rng bot(seed);
            logic.start_round(level);
            int score = 0;
            while (logic.status == Status::PLAYING) {
                ASSERT_TRUE(logic.has_any_move()) << seed << " moves left " << logic.moves_left;
                Cell a, b;
                ASSERT_TRUE(pick_move(logic, bot, a, b));
                int moves = logic.moves_left;
                ASSERT_TRUE(logic.try_swap(a, b));
                EXPECT_EQ(logic.moves_left, moves - 1);
                EXPECT_LE(board->count_rainbows(), GameLogic::MAX_RAINBOWS);
                EXPECT_LE(board->count_sparkles(), GameLogic::MAX_SPARKLES);
                EXPECT_LE(board->count_line_clearers(), GameLogic::MAX_LINE_CLEARERS);
                for (const auto& step : logic.last_steps) {
                    // These lists run in parallel by index, and fish_count reads them that way.
                    EXPECT_EQ(step.cleared.size(), step.cleared_colors.size());
                    EXPECT_EQ(step.cookies_broken.size(), step.cookies_broken_layers.size());
                    // The score is rebuilt from the records alone. A step with four cleared cats,
                    // one of them a fired special, two peeled cubes and a cookie entry of 3 layers
                    // adds 3 + 2 + 3 = 8.
                    score += fish_count(step) + static_cast<int>(step.cubes_broken.size() + step.cubes_peeled.size());
                    for (int layers : step.cookies_broken_layers) score += layers;
                }
                // Only the last step is compared, since cats spawned in earlier waves may have
                // fallen or been cleared since.
                for (const auto& s : logic.last_steps.back().spawns) EXPECT_EQ(s.color, board->get_cell(s.pos));
            }
            EXPECT_EQ(logic.score, score);
        }
    }
    // The fragment is common to both failure warnings, at the start and during play. The milder
    // warning about the spawn re-roll is allowed.
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "could not repair"));
}

TEST(RoundPlay, SameSeedsSameGame) {
    for (const Level& level : {cube_level(), cookie_level()}) {
        // Plays one game to its end and appends the records of every move. The board is returned
        // with the logic so that both can be compared afterwards.
        auto play = [&](uint64_t seed, std::vector<std::vector<StepRecord>>& steps) {
            auto board = std::make_shared<Board>(seed);
            auto logic = std::make_unique<GameLogic>(board);
            GameLogicPeer::rng(*logic).seed(seed);
            Rng bot(seed);
            Level l = level;
            l.moves = 60;
            logic->start_round(l);
            Cell a, b;
            while (logic->status == Status::PLAYING && pick_move(*logic, bot, a, b)) {
                logic->try_swap(a, b);
                steps.push_back(logic->last_steps);
            }
            return std::pair{board, std::move(logic)};
        };
        std::vector<std::vector<StepRecord>> first, second, other;
        auto [board1, logic1] = play(42, first);
        auto [board2, logic2] = play(42, second);
        auto [board3, logic3] = play(43, other);
        // Two empty games would also be equal, so the game must have lasted a while.
        EXPECT_GT(first.size(), 5u);
        EXPECT_EQ(first, second);
        EXPECT_TRUE(same_board(*board1, *board2));
        EXPECT_EQ(logic1->score, logic2->score);
        EXPECT_EQ(logic1->status, logic2->status);
        // The neighbouring seed must lead elsewhere, or the equality above would say nothing about
        // seeding.
        EXPECT_NE(first, other);
    }
}

TEST(RoundPlay, RecordsOfAMoveCarryNothingOfTheMovesBefore) {
    // The cascade keeps its lists from move to move. Each move is played twice: by the round
    // that played every move before it, and by a fresh round given the same state.
    auto fresh_copy = [](const GameLogic& from) {
        // The board is copied, not shared; otherwise the second swap would act on a board already
        // changed by the first.
        auto logic = std::make_unique<GameLogic>(std::make_shared<Board>(*from.board));
        logic->score = from.score;
        logic->status = from.status;
        logic->moves_left = from.moves_left;
        logic->goal = from.goal;
        logic->cats_cleared = from.cats_cleared;
        logic->color_cleared = from.color_cleared;
        logic->goal2 = from.goal2;
        logic->color_cleared2 = from.color_cleared2;
        logic->color_count = from.color_count;
        logic->cube_collect = from.cube_collect;
        logic->cubes_collected = from.cubes_collected;
        logic->cookies_collected = from.cookies_collected;
        logic->rainbow_chance = from.rainbow_chance;
        logic->line_clear_chance = from.line_clear_chance;
        logic->sparkle_chance = from.sparkle_chance;
        logic->script_nod_sparkle = from.script_nod_sparkle;
        // The generator goes along in its current state, not reseeded, so both rounds draw the
        // same numbers next. State added to GameLogic that affects a move has to be copied in this
        // helper as well.
        GameLogicPeer::rng(*logic) = GameLogicPeer::rng(from);
        return logic;
    };
    // A goal never met, so that play goes on after the ice and the cubes are all gone.
    Level obstacles_vanish = cube_level();
    obstacles_vanish.goal.kind = Goal::SCORE;
    obstacles_vanish.goal.target = 1000000;
    engine::LogCapture log;
    int moves = 0;
    for (const Level& base : {cube_level(), cookie_level(), obstacles_vanish}) {
        Level level = base;
        level.moves = 40;
        for (uint64_t seed = 0; seed < 16; ++seed) {
            auto board = std::make_shared<Board>(seed);
            GameLogic logic(board, seed);
            Rng bot(seed);
            logic.start_round(level);
            // Many specials, so that detonations, vortices and long cascades come and go.
            logic.rainbow_chance = 0.2;
            logic.line_clear_chance = 0.3;
            logic.sparkle_chance = 0.2;
            Cell a, b;
            while (logic.status == Status::PLAYING && pick_move(logic, bot, a, b)) {
                // The copy has to be taken before the swap, while both rounds still stand at the
                // same point.
                auto again = fresh_copy(logic);
                ASSERT_TRUE(logic.try_swap(a, b));
                ASSERT_TRUE(again->try_swap(a, b));
                ASSERT_EQ(logic.last_steps, again->last_steps) << seed << " move " << moves;
                ASSERT_TRUE(same_board(*board, *again->board));
                ASSERT_EQ(logic.score, again->score);
                ++moves;
            }
        }
    }
    // Guards against games that end at once and leave hardly anything compared.
    EXPECT_GT(moves, 100);
}

TEST(RoundBoosters, RerollKeepsTheCatCellsAndLeavesAMove) {
    struct Case {
        double line;
        int lines;
    };
    // With chance 0 the old line cat must vanish. With chance 1 the number stops at 4 instead of
    // filling the board.
    for (const Case& c : {Case{0.0, 0}, Case{1.0, 4}}) {
        auto r = make_round(stripes_with({{0, "R.C******"}}));
        r.board->set_cookie({4, 4}, 3);
        r.board->set_ice({8, 8}, 1);
        r.board->set_clearer({3, 3}, Board::SHAKE);
        r->line_clear_chance = c.line;
        r->script_nod_sparkle = true;
        // The cells are noted beforehand, because the reroll must return exactly these, in the
        // same order.
        auto cats = r->cat_cells();
        auto rerolled = r->reroll_cats();
        EXPECT_EQ(rerolled, cats);
        EXPECT_EQ(r->cat_cells(), cats);
        EXPECT_FALSE(r.board->has_match());
        EXPECT_TRUE(r->has_any_move());
        EXPECT_EQ(r.board->count_line_clearers(), c.lines);
        EXPECT_EQ(r.board->count_rainbows() + r.board->count_sparkles(), 0);
        EXPECT_EQ(r.board->cookie_layers({4, 4}), 3);
        EXPECT_TRUE(r.board->is_ice({8, 8}));
        // The hole at (1,0) stays a hole: a reroll replaces cats and does not refill the board.
        EXPECT_EQ(r.board->grid[0][1], Board::EMPTY);
        // A reroll neither uses up this script flag nor costs a move.
        EXPECT_TRUE(r->script_nod_sparkle);
        EXPECT_EQ(r->moves_left, 10);
    }
}

TEST(RoundBoosters, RerollWithoutCatsDoesNothing) {
    // Cubes, voids and empty cells only, so there is nothing to re-deal and no failure to report.
    auto r = make_round(std::vector<std::string>(9, "CV.CV.CV."));
    Board before = *r.board;
    EXPECT_TRUE(r->reroll_cats().empty());
    EXPECT_TRUE(same_board(*r.board, before));
}

TEST(RoundBoosters, RainbowBooster) {
    auto r = make_round(stripes_with({{0, "R********"}}));
    EXPECT_TRUE(r->spawn_rainbows(-3).empty());
    // One rainbow is already there and five are asked for, yet only one is placed: the total on
    // the board stops at two.
    auto placed = r->spawn_rainbows(5);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(r.board->is_rainbow(placed[0]));
    EXPECT_TRUE(r->spawn_rainbows(1).empty());

    auto cookies_only = make_round(std::vector<std::string>(9, "VVVVVVVVV"));
    // The cookie lies among voids, so no cat is left that could become a rainbow.
    cookies_only.board->set_cookie({3, 3}, 2);
    EXPECT_TRUE(cookies_only->spawn_rainbows(2).empty());
    EXPECT_FALSE(cookies_only->has_rainbow());
}

TEST(RoundBoosters, ContinueRevivesWithAMove) {
    auto r = make_round(stripes());  // dead board: a continue must leave a move
    r->status = Status::LOST;
    r->moves_left = 0;
    engine::LogCapture log;
    // Granting moves to a lost round has to do three things: add the moves, set the status back to
    // playing and repair the dead board.
    r->grant_moves(Economy::CONTINUE_MOVES);
    EXPECT_EQ(r->status, Status::PLAYING);
    EXPECT_EQ(r->moves_left, 5);
    EXPECT_TRUE(r->has_any_move());
    EXPECT_FALSE(r.board->has_match());
    // A negative grant is ignored; otherwise 5 - 4 would leave a single move.
    r->grant_moves(-4);
    EXPECT_EQ(r->moves_left, 5);
}

TEST(RoundRepair, ImpossibleRepairSaysSo) {
    // Three playable cells in a row can never hold a move.
    auto rows = std::vector<std::string>(9, "VVVVVVVVV");
    // A swap inside a line of three cells only reorders the same three cats, so it cannot create a
    // run that was not there.
    rows[4] = "000VVVVVV";
    auto r = make_round(rows);
    r->goal.kind = Goal::SCORE;
    r->goal.target = 1000;
    engine::LogCapture log;
    // The three zeros already match, so resolve clears and refills them without a swap. The repair
    // then tries the spawned cells first and the settled cats second, with a warning for each
    // failure.
    r->resolve();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "spawn re-roll failed; re-rolling settled cats too"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "could not repair the board, no legal swap left"));
    // Emptied so that the next check sees only what the reroll reports.
    log.clear();
    // The three cells are returned even though no move could be made.
    EXPECT_EQ(r->reroll_cats().size(), 3u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "guaranteed-move: reroll left no legal swap"));
}

TEST(RoundSwaps, RandomSwapsNearTheEdgesNeverBreakTheBoard) {
    engine::LogCapture log;
    auto board = std::make_shared<Board>(11);
    GameLogic logic(board);
    GameLogicPeer::rng(logic).seed(11);
    Level level = cookie_level();
    // The budget is large enough that moves cannot run out within 3000 tries, so only reaching the
    // goals can end the loop early.
    level.moves = 100000;
    logic.start_round(level);
    Rng pick(11);
    for (int k = 0; k < 3000 && logic.status == Status::PLAYING; ++k) {
        // Coordinates from -2 to 10 reach two cells past each edge, and the offsets for b include
        // diagonals and the same cell.
        Cell a{pick.randi_range(-2, 10), pick.randi_range(-2, 10)};
        Cell b{a.x + pick.randi_range(-1, 1), a.y + pick.randi_range(-1, 1)};
        int moves = logic.moves_left;
        // Legality is asked before the swap, which changes the board. Neither half is enough
        // alone, as is_legal_swap does not settle adjacency.
        bool legal = GameLogicPeer::is_legal_swap(logic, a, b) && GameLogic::is_adjacent(a, b);
        EXPECT_EQ(logic.try_swap(a, b), legal);
        EXPECT_EQ(logic.moves_left, legal ? moves - 1 : moves);
        for (int i = 0; i < Board::CELLS; ++i) {
            Cell c = Board::cell_at(i);
            // A cell is part of a cookie exactly when its anchor is a live one. For other cells
            // the lookup must not lead to any anchor.
            EXPECT_EQ(board->is_cookie(c), board->is_cookie_anchor(board->cookie_anchor_of(c)));
            // The cell query and the flat layer array, indexed like cell_at, have to agree after
            // every swap.
            EXPECT_EQ(board->is_cube(c), board->cube_layers[i] >= 1);
        }
    }
}
