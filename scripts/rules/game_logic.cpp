/*
 * Plays a match-three round: it checks a swap, runs the cascade it sets off, keeps score and
 * goals, and keeps a legal swap on the board. start_round must come first; after it try_swap hands
 * a special pair to `specials` and a plain swap to resolve, then spends the move. resolve works in
 * waves of seeds, detonations, clearing, obstacle hits, falling and refill, and records each wave
 * in `last_steps`. The guarantee methods then re-roll or plant cats if no move is left. Match
 * checks share one colour memo, which is rebuilt when the grid or the ice differs from its copy.
 */
#include "scripts/rules/game_logic.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scripts/rules/rules_log.h"

using Detonation = StepRecord::Detonation;

namespace {

// Obstacles a wave's blasts reach directly, each once, in the order first reached.
struct Targets {
    // `list` goes to the peel calls in order of reach; `set` filters repeats and tells the
    // adjacency pass which cells are hit directly.
    std::vector<Cell> list;
    CellSet set;
    void add(const std::vector<Cell>& cells) {
        for (Cell c : cells)
            if (set.insert(c)) list.push_back(c);
    }
};

// Empties a buffer of hits, keeping its lists' room.
template <typename Hits>
void clear_hits(Hits& hits) {
    // Only the two lists that both hit types have; _hit_ice resets `count` and `broken` itself.
    hits.cleared.clear();
    hits.peeled.clear();
}

}  // namespace

// A null board is replaced by a new one, so the methods can use `board` without a check.
GameLogic::GameLogic(std::shared_ptr<Board> board_arg)
    : board(board_arg ? std::move(board_arg) : std::make_shared<Board>()) {
    _rng.randomize();
    _reserve_buffers();
}

GameLogic::GameLogic(std::shared_ptr<Board> board_arg, uint64_t rng_seed)
    : board(board_arg ? std::move(board_arg) : std::make_shared<Board>()), _rng(rng_seed) {
    _reserve_buffers();
}

void GameLogic::_reserve_buffers() {
    // Room for a whole board in each: the cascade's buffers then never grow.
    for (std::vector<Cell>* cells : {&_seeds, &_wave.cells, &_ice_hits.broken, &_ice_hits.cleared, &_ice_hits.peeled,
                                     &_layer_hits.cleared, &_layer_hits.peeled})
        cells->reserve(Board::CELLS);
}

// [Round]

void GameLogic::start_round(const Level& level) {
    // The board is set up and the counters and chances are filled in before any special is placed,
    // and the move check comes last, because it has to judge the board with its specials on it.
    color_count = level.color_count;
    board->setup_round({.ice_count = level.ice_count,
                        .cube_count = level.cube_count,
                        .start_grid = level.start_grid,
                        .color_count = color_count,
                        .cat_suit = level.cat_suit,
                        .cookie_layers = level.cookie_layers});
    board->spawn_from_top = level.spawn_from_top;
    cube_collect = level.cube_collect;
    cubes_collected = cookies_collected = score = cats_cleared = color_cleared = color_cleared2 = 0;
    goal = level.goal;
    goal2 = level.goal2;
    moves_left = level.moves;
    // The forced chance outlives a round: while `force_rainbow` is on, the level's own value is
    // passed over.
    rainbow_chance = force_rainbow ? 1.0 : level.rainbow_chance;
    line_clear_chance = level.line_clear_chance;
    sparkle_chance = level.sparkle_chance;
    sparkle_initial = level.sparkle_initial;
    script_nod_sparkle = level.script_nod_sparkle;
    status = Status::PLAYING;
    // Without this, a repair before the first move would take the last round's spawn cells for
    // fresh ones.
    last_steps.clear();
    specials.place_initial_rainbow();
    specials.place_initial_line_clear();
    specials.place_initial_sparkle();
    _guarantee_at_start();
}

// True at a distance of exactly one step: (3,4) and (4,4) give 1, a diagonal pair gives 2 and a
// cell with itself 0. The differences are taken in 64 bits so that extreme coordinates cannot
// overflow.
bool GameLogic::is_adjacent(Cell a, Cell b) {
    int64_t dx = static_cast<int64_t>(a.x) - b.x, dy = static_cast<int64_t>(a.y) - b.y;
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) == 1;
}

namespace {
// The grid and the ice side by side: what the match colours are made of, compared at once
// (one compare instead of two is an eighth of a scan of the pairs). Board keeps members
// private, so offsetof on it is only conditionally supported; g++ and clang answer it for
// a class without virtual bases.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(Board, ice) == offsetof(Board, grid) + sizeof(Board::grid));
#pragma GCC diagnostic pop
// Size of both arrays as one block, for the compare and the copy in _colors_of_board.
constexpr size_t MATCH_INPUT = sizeof(Board::grid) + sizeof(Board::ice);
}  // namespace

// Inline: a scan of the pairs calls these for every pair.
inline GameLogic::ColorMemo& GameLogic::_colors_of_board() {
    // The memo repeats the board's layout, so one copy that starts at `grid` fills `ice` as well.
    // Moving either field apart in either class stops the build.
    static_assert(offsetof(ColorMemo, ice) == offsetof(ColorMemo, grid) + sizeof(ColorMemo::grid));
    const Board& bd = *board;
    // Comparing contents instead of keeping a dirty flag catches direct writes to the grid too,
    // such as those of _plant_attempt. A swap that was undone finds the memo still valid.
    if (_color_memo.valid && std::memcmp(&_color_memo.grid, &bd.grid, MATCH_INPUT) == 0) return _color_memo;
    std::memcpy(&_color_memo.grid, &bd.grid, MATCH_INPUT);
    _color_memo.colors = bd.match_colors();
    // What is derived from the colours is only marked unknown here and worked out when first asked
    // for.
    _color_memo.has_run = ColorMemo::UNKNOWN;
    _color_memo.right_known = _color_memo.down_known = false;
    _color_memo.valid = true;
    return _color_memo;
}

// Fills the table for one direction on first use and keeps it until the memo is rebuilt. The
// pair's second cell lies 1 slot further for right and one `STRIDE` further for down.
const Board::PairRuns& GameLogic::_pairs(ColorMemo& memo, bool down) {
    bool& known = down ? memo.down_known : memo.right_known;
    Board::PairRuns& runs = down ? memo.down_runs : memo.right_runs;
    if (!known) runs = Board::pair_runs(memo.colors, down ? Board::MatchColors::STRIDE : 1);
    known = true;
    return runs;
}

const Board::MatchColors& GameLogic::_match_colors() { return _colors_of_board().colors; }
const Board::PairRuns& GameLogic::_pair_runs(bool down) { return _pairs(_colors_of_board(), down); }

// Tells whether swapping `a` and `b` would leave a run, without touching the board. The memo must
// match the board before the swap, and callers must have ruled out blocked cells.
inline bool GameLogic::_swap_runs(ColorMemo& memo, Cell a, Cell b) {
    // Neither cell is iced, so swapping their match colours is swapping the cells. Only a and
    // b change: without a match before, any match after runs through one of them.
    Board::MatchColors& colors = memo.colors;
    // This has to be settled before the flag is read as true or false: UNKNOWN is not zero and
    // would pass for a board with a run.
    if (memo.has_run == ColorMemo::UNKNOWN) memo.has_run = Board::any_run(colors);
    if (!memo.has_run && colors[a] >= 0 && colors[b] >= 0 && is_adjacent(a, b)) {
        // Two neighbouring cats: the pair table has the answer. It is kept by the upper or
        // left cell of the pair.
        Cell first = b < a ? b : a;
        // For a = (4,3) and b = (4,2), `first` is (4,2) and `second` (4,3); the rows differ, so
        // the down table is read at (4,2).
        Cell second = b < a ? a : b;
        return _pairs(memo, second.y != first.y)[static_cast<size_t>(Board::MatchColors::slot(first))] != 0;
    }
    // The trial is made in the memo's own colours and must be undone, or the memo would no longer
    // describe the grid it was built from. The full scan is needed only if a run existed before,
    // since that run may touch neither cell.
    std::swap(colors[a], colors[b]);
    bool match =
        Board::run_through(colors, a) || Board::run_through(colors, b) || (memo.has_run && Board::any_run(colors));
    std::swap(colors[a], colors[b]);
    return match;
}

// Returns false for a refused swap, with the board as it was and no move spent. The sparkle test
// comes before the rainbow test, so a pair that fits both goes to activate_sparkle.
bool GameLogic::try_swap(Cell a, Cell b) {
    if (status != Status::PLAYING || !is_adjacent(a, b) || _is_blocked(a) || _is_blocked(b)) return false;
    Board& bd = *board;
    if ((bd.is_sparkle(a) && bd.is_special(b)) || (bd.is_sparkle(b) && bd.is_special(a))) {
        specials.activate_sparkle(a, b);
    } else if (bd.is_rainbow(a) || bd.is_rainbow(b)) {
        specials.activate_rainbow(a, b);
    } else {
        // A move usually runs through a swapped cell, which a look at their lines tells; only
        // otherwise does the whole board count.
        bd.swap(a, b);
        // The swap is taken back before _swap_runs, which expects the unswapped board and does a
        // trial swap of its own. A refusal therefore leaves nothing to restore, and a success has
        // to swap once more.
        if (!bd.run_through(a) && !bd.run_through(b)) {
            bd.swap(a, b);
            if (!_swap_runs(_colors_of_board(), a, b)) return false;
            bd.swap(a, b);
        }
        resolve();
    }
    // Spent after the cascade, so a win on the last move is already in `status` when the moves run
    // out.
    _spend_move();
    return true;
}

// The blocked test must stay first because _swap_runs relies on it. A combo is legal even when it
// makes no run.
bool GameLogic::_is_legal_swap(Cell a, Cell b) {
    if (_is_blocked(a) || _is_blocked(b)) return false;
    return _is_combo(a, b) || _swap_runs(_colors_of_board(), a, b);
}

bool GameLogic::has_any_move() {
    ColorMemo& memo = _colors_of_board();
    // Two cats whose swap makes a run are a move whatever else the board holds; most boards
    // have one, found for all pairs at once.
    if (Board::any_pair(_pairs(memo, false)) || Board::any_pair(_pairs(memo, true))) return true;
    const std::array<int, Board::CELLS>& kinds = board->clearers;
    // Looking only right and down meets each pair once: (3,2) tries (4,2) and (3,3), while its
    // left and upper pairs were tried from (2,2) and (3,1).
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            Cell a{x, y};
            for (Cell b : {Cell{x + 1, y}, Cell{x, y + 1}}) {
                // Two cats with match colours are on the board and no walls; of the combos only
                // a sparkle with a special is left. The frame gives cells off the board no colour.
                if (memo.colors[a] >= 0 && memo.colors[b] >= 0) {
                    int kind_a = kinds[Board::index(a)], kind_b = kinds[Board::index(b)];
                    bool sparkle_combo = (kind_a == Board::SPARKLE && kind_b != Board::NO_CLEARER) ||
                                         (kind_b == Board::SPARKLE && kind_a != Board::NO_CLEARER);
                    if (sparkle_combo || _swap_runs(memo, a, b)) return true;
                    continue;
                }
                if (_is_blocked(a) || _is_blocked(b)) continue;
                if (_is_combo(a, b) || _swap_runs(memo, a, b)) return true;
            }
        }
    }
    return false;
}

void GameLogic::_spend_move() {
    moves_left -= 1;
    // Only a round still in play can be lost, so a WON set by resolve stands. With one move left
    // and the goal open, the count drops to 0 and the round is lost.
    if (status == Status::PLAYING && !goal_met() && moves_left <= 0) status = Status::LOST;
}

// Cells that are neither blocked nor empty, in board index order. Specials are included, unlike in
// _plain_cells.
std::vector<Cell> GameLogic::cat_cells() const {
    std::vector<Cell> out;
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        if (!_is_blocked(c) && board->get_cell(c) != Board::EMPTY) out.push_back(c);
    }
    return out;
}

// The cells a repair may recolour: specials and codes outside 0 to `color_count` - 1 are left out,
// so re-rolling them costs the player no special.
std::vector<Cell> GameLogic::_plain_cells() const {
    std::vector<Cell> out;
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        int code = board->get_cell(c);
        if (!_is_blocked(c) && !board->is_special(c) && code >= 0 && code < board->color_count) out.push_back(c);
    }
    return out;
}

// Re-rolls the whole board's cats, specials included, until it holds no run but has a legal swap,
// and returns the cells concerned. After `GUARANTEE_REROLLS` failed tries a move is planted
// instead.
std::vector<Cell> GameLogic::reroll_cats() {
    std::vector<Cell> cells = cat_cells();
    if (cells.empty()) return cells;
    bool script = script_nod_sparkle;
    // Held off while the new cats are charged and put back before returning, so a reroll does not
    // use up the round's setting.
    script_nod_sparkle = false;
    bool found = false;
    for (int attempt = 0; attempt < GUARANTEE_REROLLS && !found; ++attempt) {
        // An earlier try may have charged some of these cells, so each try starts from plain ones.
        board->clear_specials(cells);
        board->reroll_no_match(cells);
        std::vector<StepRecord::Spawn> records;
        records.reserve(cells.size());
        for (Cell c : cells) records.push_back({c, board->get_cell(c)});
        specials.charge_spawns(records);
        found = !board->has_match() && has_any_move();
    }
    // The last try's specials have to go as well: _plant_move writes plain colours and accepts no
    // special as a swap partner. A board repaired this way gets no newly charged specials.
    if (!found) {
        board->clear_specials(cells);
        board->reroll_no_match(cells);
        if (!_plant_move(cells)) RulesLog::warning("guaranteed-move: reroll left no legal swap");
    }
    script_nod_sparkle = script;
    return cells;
}

// Places at most `n` rainbows within the limit: with room for 2, asking for 5 places 2, and a
// negative `n` places none. It stops early when no cell can be drawn, so callers should go by the
// returned list.
std::vector<Cell> GameLogic::spawn_rainbows(int n) {
    int room = std::max(MAX_RAINBOWS - board->count_rainbows(), 0);
    int wanted = std::min(std::max(n, 0), room);
    std::vector<Cell> placed;
    while (static_cast<int>(placed.size()) < wanted) {
        Cell c = specials._random_playable_cell(true);
        if (c == Board::NO_CELL) break;
        // Written at once, so the next draw and the next count see it.
        board->grid[c.y][c.x] = Board::RAINBOW;
        placed.push_back(c);
    }
    return placed;
}

// A negative `n` adds nothing, and a lost round returns to play while a won one stays won. The
// move check matters here because _guarantee_after_cascade skips the last move: a round lost at 0
// moves may have a dead board when 5 more are granted.
void GameLogic::grant_moves(int n) {
    moves_left += std::max(n, 0);
    if (status == Status::LOST) status = Status::PLAYING;
    // A paid continue must leave something to play.
    if (status == Status::PLAYING && !has_any_move()) _repair_from_spawns();
}

// `base` counts only when switching off; switching on sets the chance to 1.0 until start_round or
// another call changes it.
void GameLogic::set_force_rainbow(bool on, double base) {
    force_rainbow = on;
    rainbow_chance = on ? 1.0 : base;
}

// [Cascade]

int GameLogic::resolve(const CascadeStart& start) {
    // The records of the last move lend their buffers to this one's waves (_next_step).
    _waves = 0;
    // A cascade makes no ice and no cubes: without them at its start, their breaks find nothing.
    _ice_in_move = board->ice_remaining() > 0;
    _cubes_in_move = board->cube_remaining() > 0;
    int gained = 0;
    static const std::vector<Cell> NONE;
    static const std::map<Cell, int> NO_BOOST;
    Specials::FixedPoint& fp = _wave;
    for (bool first = true;; first = false) {
        // A special's activation can hand over the first wave's cells; otherwise, and in later
        // waves, the seeds are the runs on the board.
        bool given = first && !start.initial_clear.empty();
        if (!given) {
            // Through the memo: the board the last wave leaves is the one the move check reads.
            ColorMemo& memo = _colors_of_board();
            if (memo.has_run != 0)  // known to hold a run, or not yet known
                Board::find_matches_in(memo.colors, _seeds);
            else _seeds.clear();
            // The scan's answer is stored, so the has_any_move that follows the cascade need not
            // look for runs again.
            memo.has_run = !_seeds.empty();
        }
        const std::vector<Cell>& seeds = given ? start.initial_clear : _seeds;
        if (seeds.empty()) break;
        // The pre-fired, empowered and boosted cells belong to the board before anything fell, so
        // later waves get empty ones.
        if (first) specials.detonate_fixed_point(seeds, start.pre_fired, start.pre_empowered, start.pre_boost, fp);
        else specials.detonate_fixed_point(seeds, NONE, NONE, NO_BOOST, fp);
        StepRecord& step = _next_step();
        int points = 0;
        // The order matters: cats are counted before they vanish, and obstacles are hit before
        // gravity, while the detonation positions still fit the board. Gravity then makes the gaps
        // that refill closes, and only then are there new cats to charge.
        _count_and_clear(fp, step, points);
        _hit_obstacles(fp, step, points);
        score += points;
        gained += points;
        board->apply_gravity(step.moves);
        board->refill(step.spawns);
        specials.charge_spawns(step.spawns);
        // The first rainbow in the wave gives the vortex its centre; a centre passed in `start`
        // replaces it for the first wave below.
        for (const Detonation& det : fp.dets) {
            if (det.kind == Detonation::Kind::RAINBOW) {
                step.vortex_center = det.pos;
                break;
            }
        }
        // Swapped to trade buffers instead of copying. From here on `fp.dets` no longer holds this
        // wave, so whatever reads it has to come earlier.
        step.detonations.swap(fp.dets);
        // A win ends the cascade at once, even if the refilled board holds new runs.
        if (goal_met()) {
            status = Status::WON;
            break;
        }
    }
    // Drops the records left from a longer earlier move: after 4 waves then and 2 now, two go to
    // the spares and `last_steps` holds just this move's waves.
    while (last_steps.size() > _waves) {
        _spare_steps.push_back(std::move(last_steps.back()));
        last_steps.pop_back();
    }
    if (start.vortex_center && !last_steps.empty()) last_steps.front().vortex_center = start.vortex_center;
    // Comes before the guarantee, so that the move check judges the board this call leaves.
    specials.maybe_force_last_clearer();
    _guarantee_after_cascade();
    return gained;
}

// Hands out the record for the next wave, reusing an old one of `last_steps` first, then a spare,
// and building a new one only when both run out. The vector may grow on the next call, so the
// reference is good for one wave only.
StepRecord& GameLogic::_next_step() {
    if (_waves == last_steps.size()) {
        if (_spare_steps.empty()) {
            // Room for a whole board at once: a fresh round's first moves grow no lists.
            StepRecord& fresh = last_steps.emplace_back();
            fresh.cleared.reserve(Board::CELLS);
            fresh.cleared_colors.reserve(Board::CELLS);
            fresh.moves.reserve(Board::CELLS);
            fresh.spawns.reserve(Board::CELLS);
        } else {
            last_steps.push_back(std::move(_spare_steps.back()));
            _spare_steps.pop_back();
        }
    }
    StepRecord& step = last_steps[_waves++];
    step.clear();
    return step;
}

// Records and counts what the wave clears. If five cells hold one iced cat and one special, four
// are recorded, but `cats_cleared` and the score count three.
void GameLogic::_count_and_clear(const Specials::FixedPoint& fp, StepRecord& step, int& points) {
    for (Cell c : fp.cells) {
        int code = board->get_cell(c);
        // Iced cells and obstacles are left to _hit_obstacles and must not count as cleared cats.
        if (board->is_ice(c) || code == Board::EMPTY || code == Board::CUBE || code == Board::VOID ||
            code == Board::COOKIE)
            continue;
        step.cleared.push_back(c);
        step.cleared_colors.push_back(code);
        // A special is recorded for the step but earns no score and no goal progress here.
        if (board->is_special(c)) continue;
        cats_cleared += 1;
        if (code == goal.color) color_cleared += 1;
        if (has_second_goal() && code == goal2.color) color_cleared2 += 1;
        points += score_for_clear(1);
    }
    board->clear(fp.cells);
}

// Gathers the obstacles under all of the wave's blasts before hitting any, so overlapping blasts
// count as one direct hit and the lookups see the obstacles as they stood before this wave's hits.
void GameLogic::_hit_obstacles(const Specials::FixedPoint& fp, StepRecord& step, int& points) {
    Board& bd = *board;
    Targets ice, cubes, cookies;
    for (const Detonation& det : fp.dets) {
        // An empowered line blast takes one more line on each side: a NOD at column 4 covers 3, 4
        // and 5. SPARKLE goes by its own radius instead.
        int wide = det.empowered ? 1 : 0;
        switch (det.kind) {
            case Detonation::Kind::SPARKLE:
                ice.add(bd.ice_in_diamond(det.pos, det.radius));
                cubes.add(bd.cubes_in_diamond(det.pos, det.radius));
                cookies.add(bd.cookies_in_diamond(det.pos, det.radius));
                break;
            case Detonation::Kind::NOD:
                for (int x = det.pos.x - wide; x <= det.pos.x + wide; ++x) {
                    ice.add(bd.ice_in_column(x));
                    cubes.add(bd.cubes_in_column(x));
                    cookies.add(bd.cookies_in_column(x));
                }
                break;
            case Detonation::Kind::SHAKE:
                for (int y = det.pos.y - wide; y <= det.pos.y + wide; ++y) {
                    ice.add(bd.ice_in_row(y));
                    cubes.add(bd.cubes_in_row(y));
                    cookies.add(bd.cookies_in_row(y));
                }
                break;
            // Finds no obstacles directly; the cells it clears still count as sources for the
            // adjacency hits.
            case Detonation::Kind::RAINBOW: break;
        }
    }
    _hit_ice(fp.cells, ice.set, ice.list, step);
    _hit_cubes(fp.cells, cubes.set, cubes.list, step, points);
    _hit_cookies(fp.cells, cookies.set, cookies.list, step, points);
}

// Each kind: adjacency hits of the clear set first, then the blasts' direct hits. A move
// without that kind of obstacle skips the work.
void GameLogic::_hit_ice(const std::vector<Cell>& sources, const CellSet& direct_set, const std::vector<Cell>& direct,
                         StepRecord& step) {
    Board& bd = *board;
    if (!_ice_in_move) return;
    Board::IceHits& hits = _ice_hits;
    hits.count = 0;
    hits.broken.clear();
    clear_hits(hits);
    bd.break_ice_adjacent_to(sources, direct_set, hits);
    bd.peel_ice(direct, hits);
    // Copied, not moved, so the buffer keeps its room for the next wave.
    step.ice_broken = hits.broken;
    step.ice_cleared = hits.cleared;
    step.ice_peeled = hits.peeled;
}

void GameLogic::_hit_cubes(const std::vector<Cell>& sources, const CellSet& direct_set, const std::vector<Cell>& direct,
                           StepRecord& step, int& points) {
    Board& bd = *board;
    if (!_cubes_in_move) return;
    // Cubes and cookies share this buffer, so it is emptied first and its results must be taken
    // out before the other kind's turn.
    Board::LayerHits& hits = _layer_hits;
    clear_hits(hits);
    bd.break_cubes_adjacent_to(sources, direct_set, hits);
    bd.peel_cubes(direct, hits);
    step.cubes_broken = hits.cleared;
    step.cubes_peeled = hits.peeled;
    // Only broken cubes count as collected, while peeled ones score too: two broken and one peeled
    // give 2 cubes and 3 points.
    if (cube_collect) cubes_collected += static_cast<int>(hits.cleared.size());
    points += static_cast<int>(hits.cleared.size() + hits.peeled.size());
}

void GameLogic::_hit_cookies(const std::vector<Cell>& sources, const CellSet& direct_set,
                             const std::vector<Cell>& direct, StepRecord& step, int& points) {
    Board& bd = *board;
    if (bd.cookies.count == 0) return;
    Board::LayerHits& hits = _layer_hits;
    clear_hits(hits);
    bd.break_cookies_adjacent_to(sources, direct_set, hits);
    bd.peel_cookies(direct, hits);
    step.cookies_peeled = hits.peeled;
    // Every hit counts towards the goal, peel or break, but points come only with the break, worth
    // the cookie's initial layers. One peeled and one broken 3-layer cookie give 2 collected and 3
    // points.
    cookies_collected += static_cast<int>(hits.cleared.size() + hits.peeled.size());
    for (Cell anchor : hits.cleared) {
        int layers = bd.cookie_layers_initial(anchor);
        step.cookies_broken.push_back(anchor);
        step.cookies_broken_layers.push_back(layers);
        points += layers;
    }
}

// A target of 0 or less is never met, whatever the kind. Ice goals, and cube goals without
// `cube_collect`, look at what is left on the board and not at the target's size.
bool GameLogic::_single_goal_met(const Objective& g, int color_collected) const {
    const int target = g.target;
    if (target <= 0) return false;
    switch (g.kind) {
        case Goal::CLEAR_ICE: return board->ice_remaining() == 0;
        case Goal::SCORE: return score >= target;
        case Goal::COLLECT_COLOR: return color_collected >= target;
        case Goal::CLEAR_TOTAL: return cats_cleared >= target;
        case Goal::CLEAR_CUBES: return cube_collect ? cubes_collected >= target : board->cube_remaining() == 0;
        case Goal::CLEAR_COOKIES: return cookies_collected >= target;
    }
    return false;
}

// Goals judged by what remains count backwards from the target: 12 ice with 5 left shows 7. Score,
// colour and total are not capped and can exceed the target.
int GameLogic::_single_goal_progress(const Objective& g, int color_collected) const {
    const int target = g.target;
    switch (g.kind) {
        case Goal::CLEAR_ICE: return target - board->ice_remaining();
        case Goal::SCORE: return score;
        case Goal::COLLECT_COLOR: return color_collected;
        case Goal::CLEAR_TOTAL: return cats_cleared;
        case Goal::CLEAR_CUBES:
            return cube_collect ? std::min(cubes_collected, target) : target - board->cube_remaining();
        case Goal::CLEAR_COOKIES: return std::min(cookies_collected, target);
    }
    return 0;
}

bool GameLogic::goal_met() const {
    return _single_goal_met(goal, color_cleared) && (!has_second_goal() || _single_goal_met(goal2, color_cleared2));
}

int GameLogic::goal_progress() const { return _single_goal_progress(goal, color_cleared); }
int GameLogic::goal_progress2() const { return _single_goal_progress(goal2, color_cleared2); }

// [Guaranteed move]

bool GameLogic::_reroll_until_move(const std::vector<Cell>& cells) {
    for (int attempt = 0; attempt < GUARANTEE_REROLLS; ++attempt) {
        board->reroll_no_match(cells);
        if (!board->has_match() && has_any_move()) return true;
    }
    return false;
}

void GameLogic::_guarantee_at_start() {
    if (has_any_move()) return;
    std::vector<Cell> plain = _plain_cells();
    if (_reroll_until_move(plain) || _plant_move(plain)) return;
    RulesLog::warning("guaranteed-move: could not repair the starting board (pathological layout?)");
}

void GameLogic::_guarantee_after_cascade() {
    // The current move is not yet spent when this runs: 1 left means no further swap will follow,
    // so no repair is needed. The board scan stands last, as the costliest test.
    if (status != Status::PLAYING || moves_left <= 1 || last_steps.empty() || has_any_move()) return;
    _repair_from_spawns();
}

// Recolours the last wave's new cats first, since changing them disturbs nothing that had settled,
// and takes all plain cats only if that fails.
void GameLogic::_repair_from_spawns() {
    std::vector<Cell> writable;
    if (!last_steps.empty())
        for (const StepRecord::Spawn& s : last_steps.back().spawns)
            if (!board->is_special(s.pos)) writable.push_back(s.pos);
    bool repaired = !writable.empty() && (_reroll_until_move(writable) || _plant_move(writable));
    if (!repaired) {
        RulesLog::warning("guaranteed-move: spawn re-roll failed; re-rolling settled cats too");
        std::vector<Cell> plain = _plain_cells();
        repaired = _reroll_until_move(plain) || _plant_move(plain);
        if (!repaired) RulesLog::warning("guaranteed-move: could not repair the board, no legal swap left");
    }
    // The spawn records were written before the repair, so their colours are read again from the
    // board; otherwise the last step would report cats that are no longer there.
    if (last_steps.empty()) return;
    for (StepRecord::Spawn& s : last_steps.back().spawns)
        if (!board->is_special(s.pos)) s.color = board->get_cell(s.pos);
}

// Builds a swap by hand: three writable cells in a line get one colour except for an odd one,
// `tx`, and a neighbour `d` outside the line supplies the missing colour.
bool GameLogic::_plant_move(const std::vector<Cell>& writable) {
    CellSet can_write;
    for (Cell c : writable) can_write.insert(c);
    for (Cell t2 : writable) {
        for (Cell dir : {Cell{1, 0}, Cell{0, 1}}) {
            Cell t1{t2.x - dir.x, t2.y - dir.y};
            Cell t3{t2.x + dir.x, t2.y + dir.y};
            // Around t2 = (4,4) the row triple is (3,4), (4,4), (5,4). At the board's edge one end
            // falls off, which the set does not contain.
            if (!can_write.contains(t1) || !can_write.contains(t3)) continue;
            for (Cell tx : {t1, t2, t3}) {
                for (Cell d : Board::orthogonal(tx)) {
                    if (d == t1 || d == t2 || d == t3) continue;
                    if (_plant_attempt(can_write, tx, d, t1, t2, t3)) return true;
                }
            }
        }
    }
    // Failed attempts leave their trial colours behind, so the cells are re-rolled to remove them.
    board->reroll_no_match(writable);
    return false;
}

bool GameLogic::_plant_attempt(const CellSet& writable, Cell tx, Cell d, Cell t1, Cell t2, Cell t3) {
    Board& bd = *board;
    int colors = bd.color_count;
    // With fewer than two colours the odd cell could not differ from its line. Partner and odd
    // cell must both be able to move.
    if (colors < 2 || bd.is_ice(d) || bd.is_cube(d) || bd.is_void(d) || bd.is_special(d) || bd.is_ice(tx)) return false;
    bool d_writable = writable.contains(d);
    int own = bd.get_cell(d);
    if (!d_writable && !(own >= 0 && own < colors)) return false;
    // A writable partner allows each colour in turn; a fixed one allows only its own, so own = 3
    // runs the loop once, for 3.
    for (int c = d_writable ? 0 : own; c < (d_writable ? colors : own + 1); ++c) {
        for (Cell t : {t1, t2, t3}) bd.grid[t.y][t.x] = c;
        // With 5 colours and c = 4 the odd cell gets 0, and swapping it with `d` makes three 4s.
        bd.grid[tx.y][tx.x] = (c + 1) % colors;
        if (d_writable) bd.grid[d.y][d.x] = c;
        // The swap must really complete the run: an iced cell of the triple would break it.
        if (!bd.has_match() && _is_legal_swap(tx, d)) return true;
    }
    return false;
}
