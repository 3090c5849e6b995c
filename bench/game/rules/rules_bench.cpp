// try_swap on mid-game boards of a cube level and of a cookie level: each iteration
// restores one of 64 saved positions (board, counters, generator) and plays its move.
// BM_Restore_* time the restore alone, to subtract; the others time has_any_move and a
// full legality scan on the same positions, the scan beside its plain-array anchor.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "scripts/rules/game_logic.h"
#include "scripts/rules/rules_log.h"
#include "tests/support/board_peer.h"
#include "tests/support/game_logic_peer.h"

namespace {

// Builds two fixed levels, plays up to six legal moves per seed to reach mid-game positions, and
// times rule calls from those positions. The positions are gathered while a Bench is constructed,
// before the timed loop begins. Each timed iteration first calls restore, which writes a saved
// position into the one board and logic they all share, so a swap played in one iteration does not
// carry into the next. The swap and restore benchmarks run the same loop and differ only in
// whether the saved move is played.
Level cube_level() {
    // Cubes around an open centre: row 8 and column 8 void, a band of two-level cubes.
    Level level;
    level.goal.kind = Goal::CLEAR_CUBES;
    level.goal.target = 40;
    level.moves = 200;
    level.rainbow_chance = 0.03;
    level.line_clear_chance = 0.06;
    Level::Row row;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            // The first matching case wins: cell (8, 2) also satisfies x >= 6 but becomes void.
            // Columns 2 to 5 of rows 0 to 3 and columns 0 to 7 of row 5 keep GRID_ANY.
            int token = Board::GRID_ANY;
            if (y == 8 || x == 8) token = Board::VOID;
            else if (y <= 3 && (x <= 1 || x >= 6)) token = Board::GRID_CUBE;
            else if (y == 4) token = Board::GRID_CUBE2;
            else if (y >= 6) token = Board::GRID_CUBE;
            row[x] = token;
        }
        level.start_grid.push_back(row);
    }
    return level;
}

Level cookie_level() {
    // Four cookie blocks in an open field.
    Level level;
    level.goal.kind = Goal::CLEAR_COOKIES;
    level.goal.target = 28;
    level.moves = 200;
    level.rainbow_chance = 0.03;
    level.line_clear_chance = 0.06;
    level.sparkle_chance = 0.05;
    Level::Row any;
    any.fill(Board::GRID_ANY);
    level.start_grid.assign(9, any);
    for (Cell anchor : {Cell{2, 2}, Cell{5, 2}, Cell{2, 5}, Cell{5, 5}})
        for (Cell c : Board::cookie_cells(anchor)) level.start_grid[c.y][c.x] = Board::GRID_COOKIE;
    // The same four anchors as in the loop above. The second values add up to 6 + 6 + 8 + 8 = 28,
    // which equals the goal's target.
    level.cookie_layers = {{{2, 2}, 6}, {{5, 2}, 6}, {{2, 5}, 8}, {{5, 5}, 8}};
    return level;
}

// Filled by position in Bench's constructor and copied back field by field in restore, so a new
// field has to be added in both places, in the same order here and in the constructor.
struct Position {
    Board board;
    Rng rng;
    int score, moves_left, cats_cleared, color_cleared, cubes_collected, cookies_collected;
    Cell a, b;
};

// The first legal swap after `skip` others, scan order.
bool legal_move(GameLogic& logic, int skip, Cell& a, Cell& b) {
    std::vector<std::pair<Cell, Cell>> legal;
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell p = Board::cell_at(i);
        // Looking only right and down meets each neighbouring pair once; in_bounds drops the
        // partner past the last column or row.
        for (Cell q : {Cell{p.x + 1, p.y}, Cell{p.x, p.y + 1}})
            if (Board::in_bounds(q) && GameLogicPeer::is_legal_swap(logic, p, q)) legal.push_back({p, q});
    }
    // The remainder below needs a non-empty list. On false, a and b are left as they were.
    if (legal.empty()) return false;
    // Wraps a skip larger than the list: skip 30 with 12 legal swaps picks index 6.
    auto pick = legal[skip % legal.size()];
    a = pick.first;
    b = pick.second;
    return true;
}

// The board is declared before logic because logic is constructed from it, and both then work on
// the same Board object.
struct Bench {
    std::shared_ptr<Board> board = std::make_shared<Board>(0);
    GameLogic logic{board};
    std::vector<Position> positions;

    explicit Bench(const Level& level) {
        RulesLog::set_sink([](RulesLog::Level, const std::string&) {});  // repairs that give up say so
        for (uint64_t seed = 0; seed < 64; ++seed) {
            *board = Board(seed);
            GameLogicPeer::rng(logic).seed(seed);
            logic.start_round(level);
            Cell a, b;
            // Seed and move number spread the choices: seed 3 skips 3, 10, 17, 24, 31 and 38. The
            // loop ends early when no legal swap is left.
            for (int move = 0; move < 6 && legal_move(logic, move * 7 + static_cast<int>(seed), a, b); ++move)
                logic.try_swap(a, b);
            // A position needs a move to play, so a seed that ends without one adds nothing, and
            // the list may hold fewer than 64.
            if (!legal_move(logic, static_cast<int>(seed), a, b)) continue;
            positions.push_back({*board, GameLogicPeer::rng(logic), logic.score, logic.moves_left, logic.cats_cleared,
                                 logic.color_cleared, logic.cubes_collected, logic.cookies_collected, a, b});
        }
        RulesLog::set_sink(nullptr);
    }

    // Cycles through the list: with 64 positions, i = 70 gives position 6. The board is assigned
    // through the pointer, so logic keeps its Board. The returned reference points into positions.
    const Position& restore(size_t i) {
        const Position& p = positions[i % positions.size()];
        *board = p.board;
        // With the generator put back too, a position's swap starts from the same random state on
        // every visit.
        GameLogicPeer::rng(logic) = p.rng;
        logic.score = p.score;
        logic.moves_left = p.moves_left;
        logic.cats_cleared = p.cats_cleared;
        logic.color_cleared = p.color_cleared;
        logic.cubes_collected = p.cubes_collected;
        logic.cookies_collected = p.cookies_collected;
        logic.status = GameLogic::Status::PLAYING;
        return p;
    }
};

void run_swaps(benchmark::State& state, const Level& level, bool play) {
    Bench bench(level);
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = bench.restore(i++);
        if (play) benchmark::DoNotOptimize(bench.logic.try_swap(p.a, p.b));
        // Makes the compiler treat the restored state as read, so its writes still count when no
        // swap is played.
        benchmark::ClobberMemory();
    }
}

void BM_TrySwap_CubeLevel(benchmark::State& state) { run_swaps(state, cube_level(), true); }
void BM_TrySwap_CookieLevel(benchmark::State& state) { run_swaps(state, cookie_level(), true); }
void BM_Restore_CubeLevel(benchmark::State& state) { run_swaps(state, cube_level(), false); }
void BM_Restore_CookieLevel(benchmark::State& state) { run_swaps(state, cookie_level(), false); }

void BM_HasAnyMove_CookieLevel(benchmark::State& state) {
    Bench bench(cookie_level());
    size_t i = 0;
    for (auto _ : state) {
        bench.restore(i++);
        benchmark::DoNotOptimize(bench.logic.has_any_move());
    }
}

// The simulator's random-move scan: each of the 144 pairs tested with _is_legal_swap.
void BM_LegalScan_CubeLevel(benchmark::State& state) {
    Bench bench(cube_level());
    size_t i = 0;
    for (auto _ : state) {
        bench.restore(i++);
        int legal = 0;
        Board::for_each_pair([&](Cell a, Cell b) { legal += GameLogicPeer::is_legal_swap(bench.logic, a, b); });
        benchmark::DoNotOptimize(legal);
    }
}

// Anchor of the scan above: the same pairs on a plain array of match colours, each swap
// tested for a run through its two cells only.
void BM_LegalScanAnchor_CubeLevel(benchmark::State& state) {
    Bench bench(cube_level());
    size_t i = 0;
    for (auto _ : state) {
        bench.restore(i++);
        // Refilled inside the timed loop, so the cost of reading the colours is part of this
        // figure.
        std::array<std::array<int, Board::WIDTH>, Board::HEIGHT> color;
        for (int y = 0; y < Board::HEIGHT; ++y)
            for (int x = 0; x < Board::WIDTH; ++x) color[y][x] = BoardPeer::match_color(*bench.board, {x, y});
        // The bounds test comes first, so the array is not read outside the board and a walk stops
        // at the edge.
        auto same = [&](int x, int y, int c) { return Board::in_bounds({x, y}) && color[y][x] == c; };
        auto runs_at = [&](Cell p) {
            int c = color[p.y][p.x];
            // Negative values do not count as a colour; without this, three equal ones in a line
            // would pass as a run.
            if (c < 0) return false;
            // Both counts start at 1 for the cell itself: two equal cells to its left and none to
            // its right make row 3.
            int row = 1, column = 1;
            for (int x = p.x - 1; same(x, p.y, c); --x) ++row;
            for (int x = p.x + 1; same(x, p.y, c); ++x) ++row;
            for (int y = p.y - 1; same(p.x, y, c); --y) ++column;
            for (int y = p.y + 1; same(p.x, y, c); ++y) ++column;
            return row >= 3 || column >= 3;
        };
        int legal = 0;
        Board::for_each_pair([&](Cell a, Cell b) {
            std::swap(color[a.y][a.x], color[b.y][b.x]);
            legal += runs_at(a) || runs_at(b);
            // Undoes the trial swap, so each pair is tested against the same colours.
            std::swap(color[a.y][a.x], color[b.y][b.x]);
        });
        benchmark::DoNotOptimize(legal);
    }
}

}  // namespace

BENCHMARK(BM_TrySwap_CubeLevel)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_TrySwap_CookieLevel)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Restore_CubeLevel)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Restore_CookieLevel)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_HasAnyMove_CookieLevel)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_LegalScan_CubeLevel)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_LegalScanAnchor_CubeLevel)->Repetitions(7)->ReportAggregatesOnly(true);
