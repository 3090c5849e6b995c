#include "tools/sim_bot.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "scripts/rules/board.h"
#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"

namespace {

constexpr double COLOR_BONUS = 1.5;
constexpr double ADJACENCY_BONUS = 2.0;
// Right, left, down, up, the order of Board::orthogonal, walked inline on the hot path.
constexpr Cell STEPS[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

double color_bonus(const GameLogic& rules, int code) {
    double bonus = 0.0;
    if (rules.goal == Goal::COLLECT_COLOR && code == rules.goal_color) bonus += COLOR_BONUS;
    if (rules.has_second_goal() && rules.goal2 == Goal::COLLECT_COLOR && code == rules.goal_color2) {
        bonus += COLOR_BONUS;
    }
    return bonus;
}

double adjacency_bonus(const GameLogic& rules, Cell p) {
    const Board& board = *rules.board;
    bool cubes = rules.goal == Goal::CLEAR_CUBES;
    bool ice = rules.goal == Goal::CLEAR_ICE;
    if (!cubes && !ice) return 0.0;
    for (Cell d : STEPS) {
        Cell n{p.x + d.x, p.y + d.y};
        if (!Board::in_bounds(n)) continue;
        if ((cubes && board.is_cube(n)) || (ice && board.is_ice(n))) return ADJACENCY_BONUS;
    }
    return 0.0;
}

// The match colour and the wall flag of every cell, read once per scan of the pairs: a
// scan only swaps and swaps back, so the board it ends on is the board it started from.
struct Snapshot {
    std::array<int, Board::CELLS> color;
    std::array<bool, Board::CELLS> wall;

    explicit Snapshot(const Board& board) {
        for (int i = 0; i < Board::CELLS; ++i) {
            Cell c = Board::cell_at(i);
            color[static_cast<size_t>(i)] = board._match_color(c.x, c.y);
            wall[static_cast<size_t>(i)] = board.is_void(c) || board.is_ice(c) || board.is_cube(c) || board.is_cookie(c);
        }
    }
    int color_at(Cell c) const { return color[static_cast<size_t>(Board::index(c))]; }
    bool wall_at(Cell c) const { return wall[static_cast<size_t>(Board::index(c))]; }
};

// Cells of the runs through a and b, each once; no allocation, as a gain is measured for
// every pair of every move.
struct RunCells {
    CellSet seen;
    std::array<Cell, 4 * Board::WIDTH> list;  // two cells, two axes, one line each
    int count = 0;
    void add(Cell c) {
        if (seen.insert(c)) list[static_cast<size_t>(count++)] = c;
    }
};

// Adds the runs of three or more through p, along one axis.
void collect_axis(const Board& board, Cell p, Cell step, int color, RunCells& cells) {
    auto same = [&](Cell c) { return Board::in_bounds(c) && board._match_color(c.x, c.y) == color; };
    Cell lo = p;
    while (same({lo.x - step.x, lo.y - step.y})) lo = {lo.x - step.x, lo.y - step.y};
    Cell hi = p;
    while (same({hi.x + step.x, hi.y + step.y})) hi = {hi.x + step.x, hi.y + step.y};
    int length = (hi.x - lo.x) + (hi.y - lo.y) + 1;
    if (length < 3) return;
    for (Cell c = lo;; c = {c.x + step.x, c.y + step.y}) {
        cells.add(c);
        if (c == hi) break;
    }
}

void collect_runs(const Board& board, Cell p, RunCells& cells) {
    int color = board._match_color(p.x, p.y);
    if (color == Board::EMPTY) return;
    collect_axis(board, p, {1, 0}, color, cells);
    collect_axis(board, p, {0, 1}, color, cells);
}

// Whether p, after swapping with `other`, lies in a run, read from the colours as the swap
// would leave them; most pairs are ruled out this way without touching the board.
bool runs_at(const Snapshot& snap, Cell p, Cell other) {
    int incoming = snap.color_at(other);
    if (incoming == Board::EMPTY) return false;
    int outgoing = snap.color_at(p);
    auto same = [&](Cell q) {
        if (!Board::in_bounds(q)) return false;
        return (q == other ? outgoing : snap.color_at(q)) == incoming;
    };
    for (Cell d : {STEPS[0], STEPS[2]}) {
        int length = 1;
        for (Cell q{p.x + d.x, p.y + d.y}; length < 3 && same(q); q = {q.x + d.x, q.y + d.y}) ++length;
        for (Cell q{p.x - d.x, p.y - d.y}; length < 3 && same(q); q = {q.x - d.x, q.y - d.y}) ++length;
        if (length >= 3) return true;
    }
    return false;
}

bool makes_run(const Snapshot& snap, Cell a, Cell b) { return runs_at(snap, a, b) || runs_at(snap, b, a); }

// A pair the rules may accept on a board without a match: a special takes part, or it runs.
bool could_be_legal(const Board& board, const Snapshot& snap, Cell a, Cell b) {
    if (snap.wall_at(a) || snap.wall_at(b)) return false;
    return board.is_special(a) || board.is_special(b) || makes_run(snap, a, b);
}

double gain_of(GameLogic& rules, const Snapshot& snap, Cell a, Cell b) {
    Board& board = *rules.board;
    if (snap.wall_at(a) || snap.wall_at(b)) return 0.0;
    bool rainbow_a = board.is_rainbow(a);
    bool rainbow_b = board.is_rainbow(b);
    if (rainbow_a && rainbow_b) return 0.0;
    if (rainbow_a || rainbow_b) {
        int c = rainbow_a ? board.get_cell(b.x, b.y) : board.get_cell(a.x, a.y);
        if (c < 0 || c >= Board::COLORS) return 0.0;
        double n = static_cast<double>(rules.specials.cells_of_color(c).size());
        return n * (1.0 + color_bonus(rules, c));
    }
    if (!makes_run(snap, a, b)) return 0.0;
    board.swap(a, b);
    RunCells cells;
    collect_runs(board, a, cells);
    collect_runs(board, b, cells);
    double gain = 0.0;
    for (int i = 0; i < cells.count; ++i) {
        Cell p = cells.list[static_cast<size_t>(i)];
        gain += 1.0 + color_bonus(rules, board.get_cell(p.x, p.y)) + adjacency_bonus(rules, p);
    }
    board.swap(a, b);
    return gain;
}

// Visits the bot's candidate pairs in scan order: each cell with its right, then its lower
// neighbour.
template <typename Visit>
void for_each_pair(Visit visit) {
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            if (x + 1 < Board::WIDTH) visit(Cell{x, y}, Cell{x + 1, y});
            if (y + 1 < Board::HEIGHT) visit(Cell{x, y}, Cell{x, y + 1});
        }
    }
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
    return gain_of(rules, Snapshot(*rules.board), a, b);
}

std::optional<SimBot::Move> SimBot::_random_legal_move(GameLogic& rules, Rng& bot) {
    // On a board at rest without a match, a pair without a special is legal only when it
    // makes a run through one of its cells; the rules' own test then confirms the few
    // candidates. A board that holds a match leaves every pair to the rules.
    const Board& board = *rules.board;
    bool rest_has_match = board.has_match();
    Snapshot snap(board);
    std::vector<Move> legal;
    for_each_pair([&](Cell a, Cell b) {
        if (!rest_has_match && !could_be_legal(board, snap, a, b)) return;
        if (rules._is_legal_swap(a, b)) legal.push_back({a, b});
    });
    if (legal.empty()) return std::nullopt;
    return legal[static_cast<size_t>(bot.randi_range(0, static_cast<int>(legal.size()) - 1))];
}

std::optional<SimBot::Move> SimBot::_pick_move(GameLogic& rules, Rng& bot) {
    if (bot.randf() < EPSILON) return _random_legal_move(rules, bot);
    Snapshot snap(*rules.board);
    std::optional<Move> best;
    double best_gain = 0.0;
    for_each_pair([&](Cell a, Cell b) {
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
    GameLogic rules(board);
    rules._rng.seed(seed);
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
            engine::log_error("SimBot._play_one: rules refused (%d,%d)-(%d,%d)", move->first.x,
                              move->first.y, move->second.x, move->second.y);
            return {false, rules.moves_left, true};
        }
    }
    return {rules.status == GameLogic::Status::WON, rules.moves_left, false};
}

SimBot::BatchResult SimBot::_run_games(const Level& level, Combo combo, uint64_t seed_base, int n) {
    BatchResult res;
    res.r = combo.r;
    res.l = combo.l;
    res.s = combo.s;
    res.moves = level.moves;
    std::vector<double> lefts;
    for (int t = 0; t < n; ++t) {
        GameResult game = _play_one(level, combo.r, combo.l, combo.s, seed_base + static_cast<uint64_t>(t));
        res.stuck += game.stuck;
        if (!game.win) continue;
        res.wins_left.push_back(game.moves_left);
        lefts.push_back(game.moves_left);
    }
    res.pct = n > 0 ? 100.0 * static_cast<double>(res.wins_left.size()) / n : 0.0;
    res.med_left = median(std::move(lefts));
    return res;
}

SimBot::BatchResult SimBot::_run_combo(const Levels& catalogue, int index, Combo combo, int t0, int n,
                                       int budget) const {
    Level level = catalogue.get_level(index);
    uint64_t seed_base = 1000ull * static_cast<uint64_t>(index) + static_cast<uint64_t>(t0);
    if (budget > 0) {
        level.moves = budget;
        seed_base += 100000ull * static_cast<uint64_t>(budget);
    }
    return _run_games(level, combo, seed_base, n);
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
