#include "tools/sim_bot.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/base/log.h"
#include "scripts/rules/board.h"
#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"

namespace {

constexpr double COLOR_BONUS = 1.5;
constexpr double ADJACENCY_BONUS = 2.0;

double color_bonus(const GameLogic& rules, int code) {
    double bonus = 0.0;
    if (rules.goal.kind == Goal::COLLECT_COLOR && code == rules.goal.color) bonus += COLOR_BONUS;
    if (rules.has_second_goal() && rules.goal2.kind == Goal::COLLECT_COLOR && code == rules.goal2.color) {
        bonus += COLOR_BONUS;
    }
    return bonus;
}

}  // namespace

// The match colours of the board, read once per scan of the pairs: a scan only swaps and
// swaps back, so the board it ends on is the board it started from. Trial swaps exchange
// two colours here and back. Which pairs of two cats make a run is worked out for all of
// them at once; the counts of cells_of_color, for rainbow swaps, on the first rainbow met.
struct SimBot::Snapshot {
    const Board& board;
    Board::MatchColors colors;
    Board::MatchColors walls;           // by slot: 1 for void, iced, cube and cookie cells and the frame
    Board::MatchColors goal_obstacles;  // by slot: 1 for a cube (ice) when the first goal clears them
    Board::MatchColors plain;           // by slot: 1 for a cat without a clearer kind
    Board::PairRuns right_runs, down_runs;
    std::array<double, Board::COLORS> color_bonuses;
    std::array<int, Board::COLORS> color_cells{};
    bool counted = false;

    explicit Snapshot(GameLogic& rules)
        : board(*rules.board),
          colors(rules._match_colors()),
          right_runs(rules._pair_runs(false)),
          down_runs(rules._pair_runs(true)) {
        bool cubes = rules.goal.kind == Goal::CLEAR_CUBES;
        bool ice = rules.goal.kind == Goal::CLEAR_ICE;
        walls.at.fill(1);
        goal_obstacles.at.fill(0);
        plain.at.fill(0);
        for (int y = 0; y < Board::HEIGHT; ++y) {
            for (int x = 0; x < Board::WIDTH; ++x) {
                Cell c{x, y};
                // A cell with a match colour is a cat: no wall, no cube, no ice.
                walls[c] = colors[c] < 0 && board.is_wall(c);
                goal_obstacles[c] = colors[c] < 0 && ((cubes && board.is_cube(c)) || (ice && board.is_ice(c)));
                plain[c] = colors[c] >= 0 && board.clearers[static_cast<size_t>(Board::index(c))] == Board::NO_CLEARER;
            }
        }
        for (int c = 0; c < Board::COLORS; ++c) color_bonuses[static_cast<size_t>(c)] = color_bonus(rules, c);
    }
    bool wall_at(Cell c) const { return walls[c] != 0; }
    // ADJACENCY_BONUS when a neighbour of the cell at `slot` is a cube (ice) the goal asks for.
    double adjacency_bonus(int slot) const {
        const int8_t* at = goal_obstacles.at.data() + slot;
        bool near = at[1] | at[-1] | at[Board::MatchColors::STRIDE] | at[-Board::MatchColors::STRIDE];
        return near ? ADJACENCY_BONUS : 0.0;
    }
    // How many cells cells_of_color(color) lists.
    int cells_of(int color) {
        if (!counted) {
            for (int i = 0; i < Board::CELLS; ++i) {
                Cell c = Board::cell_at(i);
                int code = board.grid[c.y][c.x];
                if (Board::is_suit(code) && !board.is_ice(c) && !board.is_special(c)) ++color_cells[code];
            }
            counted = true;
        }
        return color_cells[static_cast<size_t>(color)];
    }
    void swap(Cell a, Cell b) { std::swap(colors[a], colors[b]); }
    bool cats(Cell a, Cell b) const { return colors[a] >= 0 && colors[b] >= 0; }
    // For two cats, b a's right or lower neighbour: they make a run once swapped.
    bool cats_run(Cell a, Cell b) const {
        return (b.y == a.y ? right_runs : down_runs)[static_cast<size_t>(Board::MatchColors::slot(a))] != 0;
    }
    // Whether a or b lies in a run once the two are swapped; b is a's right or lower
    // neighbour.
    bool makes_run(Cell a, Cell b) {
        if (cats(a, b)) return cats_run(a, b);
        swap(a, b);
        bool run = Board::run_through(colors, a) || Board::run_through(colors, b);
        swap(a, b);
        return run;
    }
    // A pair whose gain is 0 by the colours alone: a wall takes part, or two cats (so no
    // rainbow) make no run.
    bool no_gain(Cell a, Cell b) const { return walls[a] || walls[b] || (cats(a, b) && !cats_run(a, b)); }
};

namespace {

using Snapshot = SimBot::Snapshot;

// Cells of the runs through a and b, each once, by their slot in the snapshot's frame; no
// allocation, as a gain is measured for every pair of every move.
struct RunCells {
    std::bitset<Board::MatchColors::SIZE> seen;
    int16_t slots[4 * Board::WIDTH];  // two cells, two axes, one line each
    int count = 0;
};

// Adds the runs of three or more through p along both axes; the frame of the colours ends
// every walk at the board's edge.
void collect_runs(const Board::MatchColors& colors, Cell p, RunCells& cells) {
    const int8_t* at = colors.at.data();
    int slot = Board::MatchColors::slot(p);
    int color = at[slot];
    if (color == Board::EMPTY) return;
    for (int step : {1, Board::MatchColors::STRIDE}) {
        int lo = slot, hi = slot;
        while (at[lo - step] == color) lo -= step;
        while (at[hi + step] == color) hi += step;
        if (hi - lo < 2 * step) continue;
        for (int s = lo; s <= hi; s += step) {
            if (cells.seen.test(static_cast<size_t>(s))) continue;
            cells.seen.set(static_cast<size_t>(s));
            cells.slots[cells.count++] = static_cast<int16_t>(s);
        }
    }
}

// A pair the rules may accept on a board without a match: a special takes part, or it runs.
inline bool could_be_legal(const Board& board, Snapshot& snap, Cell a, Cell b) {
    if (snap.wall_at(a) || snap.wall_at(b)) return false;
    return board.is_special(a) || board.is_special(b) || snap.makes_run(a, b);
}

double gain_of(const GameLogic& rules, Snapshot& snap, Cell a, Cell b) {
    const Board& board = *rules.board;
    // Two cells with match colours are cats, neither walls nor rainbows: straight to the runs.
    if (snap.colors[a] < 0 || snap.colors[b] < 0) {
        if (snap.wall_at(a) || snap.wall_at(b)) return 0.0;
        bool rainbow_a = board.is_rainbow(a);
        bool rainbow_b = board.is_rainbow(b);
        if (rainbow_a && rainbow_b) return 0.0;
        if (rainbow_a || rainbow_b) {
            int c = rainbow_a ? board.get_cell(b) : board.get_cell(a);
            if (c < 0 || c >= Board::COLORS) return 0.0;
            return snap.cells_of(c) * (1.0 + snap.color_bonuses[static_cast<size_t>(c)]);
        }
    }
    if (!snap.makes_run(a, b)) return 0.0;
    // Swapped in the snapshot, the colours are those of the board with the swap in place, and
    // a run's cells hold their colour as their code. Cubes and ice stay where they are.
    snap.swap(a, b);
    RunCells cells;
    collect_runs(snap.colors, a, cells);
    collect_runs(snap.colors, b, cells);
    double gain = 0.0;
    for (int i = 0; i < cells.count; ++i) {
        int slot = cells.slots[i];
        gain += 1.0 + snap.color_bonuses[static_cast<size_t>(snap.colors.at[static_cast<size_t>(slot)])] +
                snap.adjacency_bonus(slot);
    }
    snap.swap(a, b);
    return gain;
}

}  // namespace

double SimBot::median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(mid), values.end());
    return values[mid];
}

SimBot::Combo SimBot::own_combo(const Level& level) {
    return {level.rainbow_chance, level.line_clear_chance, level.sparkle_chance};
}

double SimBot::_swap_gain(GameLogic& rules, Cell a, Cell b) {
    Snapshot snap(rules);
    return gain_of(rules, snap, a, b);
}

std::optional<SimBot::Move> SimBot::_random_legal_move(GameLogic& rules, Rng& bot) {
    // On a board at rest without a match, two plain cats are a legal swap exactly when they
    // make a run, which the snapshot knows; a pair with a special the rules judge, unless it
    // holds a wall or neither runs nor combines. A board that holds a match leaves every pair
    // to the rules.
    const Board& board = *rules.board;
    Snapshot snap(rules);
    bool rest_has_match = Board::any_run(snap.colors);
    auto legal_pair = [&](Cell a, Cell b) {
        if (rest_has_match) return rules._is_legal_swap(a, b);
        if (snap.plain[a] && snap.plain[b]) return snap.cats_run(a, b);
        return could_be_legal(board, snap, a, b) && rules._is_legal_swap(a, b);
    };
    // Legal pairs as cell index * 2 + 1 for the lower neighbour; uninitialised past `count`.
    uint8_t legal[2 * Board::CELLS];
    int count = 0;
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            int i = Board::index({x, y});
            if (x + 1 < Board::WIDTH && legal_pair({x, y}, {x + 1, y})) legal[count++] = static_cast<uint8_t>(2 * i);
            if (y + 1 < Board::HEIGHT && legal_pair({x, y}, {x, y + 1}))
                legal[count++] = static_cast<uint8_t>(2 * i + 1);
        }
    }
    if (count == 0) return std::nullopt;
    int pick = legal[bot.randi_range(0, count - 1)];
    Cell a = Board::cell_at(pick / 2);
    return Move{a, pick % 2 ? Cell{a.x, a.y + 1} : Cell{a.x + 1, a.y}};
}

std::optional<SimBot::Move> SimBot::_pick_move(GameLogic& rules, Rng& bot) {
    if (bot.randf() < EPSILON) return _random_legal_move(rules, bot);
    Snapshot snap(rules);
    std::optional<Move> best;
    double best_gain = 0.0;
    Board::for_each_pair([&](Cell a, Cell b) {
        if (snap.no_gain(a, b)) return;  // most pairs
        double gain = gain_of(rules, snap, a, b);
        if (gain > best_gain) {
            best_gain = gain;
            best = Move{a, b};
        }
    });
    return best ? best : _random_legal_move(rules, bot);
}

SimBot::GameResult SimBot::_play_one(const Level& level, double r, double l, double s, uint64_t seed) {
    auto board = std::make_shared<Board>(seed);
    GameLogic rules(board, seed);
    Rng bot(seed);
    rules.start_round(level);
    rules.rainbow_chance = r;
    rules.line_clear_chance = l;
    rules.sparkle_chance = s;
    while (rules.status == GameLogic::Status::PLAYING) {
        std::optional<Move> move = _pick_move(rules, bot);
        if (!move) return {false, rules.moves_left, true};
        if (!rules.try_swap(move->first, move->second)) {
            // A refused move would spin forever; end the game as stuck instead.
            engine::log_error("SimBot._play_one: rules refused (%d,%d)-(%d,%d)", move->first.x, move->first.y,
                              move->second.x, move->second.y);
            return {false, rules.moves_left, true};
        }
    }
    return {rules.status == GameLogic::Status::WON, rules.moves_left, false};
}

namespace {

// One game as a worker played it, with what it logged.
struct PlayedGame {
    SimBot::GameResult result;
    std::vector<engine::LogEntry> log;
};

// Plays every game of every batch on up to `jobs` threads, each taking the next game left:
// one pool for all, so no thread waits at the end of a batch. A game is built from its own
// seed and shares nothing, so the order of play changes nothing.
std::vector<PlayedGame> play_all(const std::vector<SimBot::Batch>& batches, int jobs) {
    std::vector<std::pair<int, int>> order;  // (batch, trial) of every game
    for (int k = 0; k < static_cast<int>(batches.size()); ++k)
        for (int t = 0; t < batches[static_cast<size_t>(k)].n; ++t) order.push_back({k, t});
    int total = static_cast<int>(order.size());
    std::vector<PlayedGame> games(order.size());
    std::atomic<int> next{0};
    auto work = [&] {
        for (int g = next++; g < total; g = next++) {
            const auto [k, t] = order[static_cast<size_t>(g)];
            const SimBot::Batch& batch = batches[static_cast<size_t>(k)];
            engine::LogCapture capture;
            games[static_cast<size_t>(g)].result = SimBot::_play_one(
                batch.level, batch.combo.r, batch.combo.l, batch.combo.s, batch.seed_base + static_cast<uint64_t>(t));
            games[static_cast<size_t>(g)].log = capture.entries();
        }
    };
    std::vector<std::thread> helpers;
    for (int k = 1; k < std::min(jobs, total); ++k) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return games;
}

}  // namespace

std::vector<SimBot::BatchResult> SimBot::_run_batches(const std::vector<Batch>& batches, int jobs) {
    std::vector<PlayedGame> games = play_all(batches, jobs);
    std::vector<BatchResult> results;
    size_t g = 0;
    for (const Batch& batch : batches) {
        BatchResult& res = results.emplace_back();
        res.r = batch.combo.r;
        res.l = batch.combo.l;
        res.s = batch.combo.s;
        res.moves = batch.level.moves;
        std::vector<double> lefts;
        for (int t = 0; t < batch.n; ++t, ++g) {
            for (const engine::LogEntry& entry : games[g].log) engine::log_message(entry.level, entry.message);
            const GameResult& game = games[g].result;
            res.stuck += game.stuck;
            if (!game.win) continue;
            res.wins_left.push_back(game.moves_left);
            lefts.push_back(game.moves_left);
        }
        res.pct = batch.n > 0 ? 100.0 * static_cast<double>(res.wins_left.size()) / batch.n : 0.0;
        res.med_left = median(std::move(lefts));
    }
    return results;
}

SimBot::BatchResult SimBot::_run_games(const Level& level, Combo combo, uint64_t seed_base, int n, int jobs) {
    return _run_batches({{level, combo, seed_base, n}}, jobs).front();
}

std::optional<int> SimBot::jobs_switch(int argc, char** argv, const char* tool) {
    int jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--jobs=", 7) != 0) continue;
        char* end = nullptr;
        errno = 0;
        long n = std::strtol(arg + 7, &end, 10);
        if (arg[7] == '\0' || *end != '\0' || errno == ERANGE || n < 1 || n > INT_MAX) {
            std::fprintf(stderr, "%s: %s: the number of jobs must be a whole number of at least 1\n", tool, arg);
            return std::nullopt;
        }
        jobs = static_cast<int>(n);
    }
    return jobs;
}

SimBot::Batch SimBot::_combo_batch(const Levels& catalogue, int index, Combo combo, int t0, int n, int budget) {
    Batch batch{catalogue.get_level(index), combo, 1000ull * static_cast<uint64_t>(index) + static_cast<uint64_t>(t0),
                n};
    if (budget > 0) {
        batch.level.moves = budget;
        batch.seed_base += 100000ull * static_cast<uint64_t>(budget);
    }
    return batch;
}

SimBot::BatchResult SimBot::_run_combo(const Levels& catalogue, int index, Combo combo, int t0, int n,
                                       int budget) const {
    return _run_batches({_combo_batch(catalogue, index, combo, t0, n, budget)}, _jobs).front();
}

namespace {

template <size_t N>
std::vector<SimBot::Combo> cross(int index, const std::array<double, N>& axis) {
    std::vector<double> rainbow = index == 0 ? std::vector<double>{0.0} : std::vector<double>(axis.begin(), axis.end());
    std::vector<double> sparkle = index == 6 ? std::vector<double>(axis.begin(), axis.end()) : std::vector<double>{0.0};
    std::vector<SimBot::Combo> combos;
    for (double r : rainbow) {
        for (double l : axis) {
            for (double s : sparkle) combos.push_back({r, l, s});
        }
    }
    return combos;
}

}  // namespace

std::vector<SimBot::Combo> SimBot::_combos_for(int index) { return cross(index, GRID); }

std::vector<SimBot::Combo> SimBot::_combos_coarse(int index) { return cross(index, COARSE); }
