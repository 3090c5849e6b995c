/*
 * Turns refilled cats into specials, works out what a wave's blasts clear, and runs the rainbow
 * and sparkle swaps. A swap method exchanges the two cells and hands a seed list to logic.resolve,
 * while detonate_fixed_point grows a seed list into the full clear set, firing each special it
 * reaches once. The fixed point only reads the board; charging and the placing methods write to
 * it. Random choices share the round's generator, so a change in the number or order of draws
 * changes every later draw of a replay.
 */
#include "scripts/rules/specials.h"

#include <array>

#include "scripts/rules/game_logic.h"
#include "scripts/rules/rules_log.h"

using Detonation = StepRecord::Detonation;

// The working sets of one fixed point: the growing clear set and who fired or was empowered.
struct Specials::Wave {
    // Refers to the caller's FixedPoint, as dets does, so results are written in place.
    std::vector<Cell>& cells;
    CellSet in_set;
    CellSet fired;
    CellSet empowered;
    const std::map<Cell, int>& boost;
    std::vector<Detonation>& dets;

    void add(Cell c) {
        // Only a cell new to the set is appended, so seed lists may overlap and cells still holds
        // each cell once, in the order it joined.
        if (in_set.insert(c)) cells.push_back(c);
    }
    void add_all(const std::vector<Cell>& list) {
        for (Cell c : list) add(c);
    }
};

// [Charging spawns]

void Specials::charge_spawns(std::vector<StepRecord::Spawn>& spawns) {
    GameLogic& g = logic;
    Board& board = *g.board;
    if (spawns.empty()) return;
    // A cap is read only while its chance is above 0; the other counts are left undone.
    auto [lines, sparkles] =
        g.line_clear_chance > 0 || g.sparkle_chance > 0 ? board.count_clearer_kinds() : std::pair<int, int>{0, 0};
    int rainbows = g.rainbow_chance > 0 ? board.count_rainbows() : 0;
    bool script_sparkle_placed = false;
    for (StepRecord::Spawn& s : spawns) {
        // A spawn that is off the board or no longer a plain suit is passed over without a draw.
        if (!Board::in_bounds(s.pos) || !Board::is_suit(board.get_cell(s.pos))) continue;
        // The two scripted cells get their kinds without a draw and whatever the caps say, but
        // they still count towards them.
        if (g.script_nod_sparkle && (s.pos == SCRIPT_NOD_CELL || s.pos == SCRIPT_SPARKLE_CELL)) {
            bool nod = s.pos == SCRIPT_NOD_CELL;
            board.set_clearer(s.pos, nod ? Board::NOD : Board::SPARKLE);
            (nod ? lines : sparkles) += 1;
            script_sparkle_placed = script_sparkle_placed || !nod;
            continue;
        }
        // The draw stands last in the condition, so a chance of 0 or a full cap uses no random
        // number. A cat that fails this roll goes on to the sparkle roll and then the rainbow
        // roll.
        if (g.line_clear_chance > 0 && lines < GameLogic::MAX_LINE_CLEARERS && g._rng.randf() < g.line_clear_chance) {
            board.set_clearer(s.pos, pick_line_kind());
            ++lines;
            continue;
        }
        if (g.sparkle_chance > 0 && sparkles < GameLogic::MAX_SPARKLES && g._rng.randf() < g.sparkle_chance) {
            board.set_clearer(s.pos, Board::SPARKLE);
            ++sparkles;
            continue;
        }
        if (g.rainbow_chance > 0 && rainbows < GameLogic::MAX_RAINBOWS) {
            // The count includes rainbows made earlier in this loop, so the second one of a single
            // refill already uses the other chance.
            double chance = rainbows >= 1 ? GameLogic::SECOND_RAINBOW_CHANCE : g.rainbow_chance;
            if (g._rng.randf() < chance) {
                board.grid[s.pos.y][s.pos.x] = Board::RAINBOW;
                s.color = Board::RAINBOW;
                ++rainbows;
            }
        }
    }
    // Cleared after the loop so that both scripted cells can be served in one call. A call that
    // places only the line cat leaves the script on for a later refill.
    if (script_sparkle_placed) g.script_nod_sparkle = false;
}

int Specials::pick_line_kind() {
    int forced = logic.force_line_kind;
    // A valid forced kind uses no draw. A negative value means no force, and any other value is
    // logged and then treated the same way.
    if (forced == Board::NOD || forced == Board::SHAKE) return forced;
    if (forced >= 0) RulesLog::error("Specials.pick_line_kind: forced kind %d is no line kind", forced);
    return logic._rng.randf() < 0.5 ? Board::NOD : Board::SHAKE;
}

// [Detonation fixed point]

Specials::FixedPoint Specials::detonate_fixed_point(const std::vector<Cell>& seed_set,
                                                    const std::vector<Cell>& pre_fired,
                                                    const std::vector<Cell>& pre_empowered,
                                                    const std::map<Cell, int>& pre_boost) {
    FixedPoint out;
    detonate_fixed_point(seed_set, pre_fired, pre_empowered, pre_boost, out);
    return out;
}

void Specials::detonate_fixed_point(const std::vector<Cell>& seed_set, const std::vector<Cell>& pre_fired,
                                    const std::vector<Cell>& pre_empowered, const std::map<Cell, int>& pre_boost,
                                    FixedPoint& out) {
    const Board& board = *logic.board;
    out.cells.clear();
    out.dets.clear();
    Wave w{.cells = out.cells, .boost = pre_boost, .dets = out.dets};
    w.add_all(seed_set);
    for (Cell c : pre_fired) w.fired.insert(c);
    for (Cell c : pre_empowered) w.empowered.insert(c);
    // Only a special in the clear set fires: without one among the seeds the set stands.
    bool can_fire = false;
    for (Cell c : w.cells) can_fire = can_fire || (board.is_special(c) && !board.is_ice(c) && !w.fired.contains(c));
    if (!can_fire) return;

    // The board stands still during the fixed point, so the cells that can fire are known up
    // front; scanning only them keeps board order.
    // Cell indices; uninitialised, as the fixed point runs on every wave.
    int8_t sparkles[Board::CELLS], others[Board::CELLS];
    int sparkle_count = 0, other_count = 0;
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            Cell c{x, y};
            if (!board.is_special(c) || board.is_ice(c)) continue;
            (board.is_sparkle(c) ? sparkles[sparkle_count++] : others[other_count++]) =
                static_cast<int8_t>(Board::index(c));
        }
    }
    // A special fires once it is in the clear set and has not fired before. Since fired only
    // grows, the loops below must end.
    auto ready = [&](Cell c) { return w.in_set.contains(c) && !w.fired.contains(c); };
    bool fired_any = true;
    // Sparkles go first because they empower the specials they hit. With a sparkle and a line cat
    // two cells apart in the seeds, the line cat fires second and clears three lines instead of
    // one. A sparkle reached by a line or rainbow waits for the next round.
    while (fired_any) {
        fired_any = false;
        bool fired_in_scan = true;
        // A blast can reach a sparkle that the scan has already passed, so the scan repeats until
        // a pass fires none.
        while (fired_in_scan) {
            fired_in_scan = false;
            for (int k = 0; k < sparkle_count; ++k) {
                Cell c = Board::cell_at(sparkles[k]);
                if (ready(c)) {
                    _fire_sparkle(w, c);
                    fired_in_scan = fired_any = true;
                }
            }
        }
        for (int k = 0; k < other_count; ++k) {
            Cell c = Board::cell_at(others[k]);
            if (ready(c)) {
                _fire_other(w, c);
                fired_any = true;
            }
        }
    }
}

void Specials::_fire_sparkle(Wave& w, Cell c) {
    const Board& board = *logic.board;
    bool empowered = w.empowered.contains(c);
    auto bonus = w.boost.find(c);
    int boost = bonus != w.boost.end() ? bonus->second : 0;
    // A boost replaces the empowered bonus and is not added to it: the radius is 2 for a plain
    // sparkle, 3 for an empowered one and 4 with a boost of 2.
    int radius = SPARKLE_RADIUS + (boost != 0 ? boost : (empowered ? 1 : 0));
    w.fired.insert(c);
    Detonation det{.pos = c,
                   .kind = Detonation::Kind::SPARKLE,
                   .cells = board.diamond_cells(c, radius),
                   .color = -1,
                   .empowered = empowered,
                   .radius = radius};
    w.add_all(det.cells);
    // The mark only strengthens a later blast; what makes these specials fire is having joined the
    // clear set just above. The sparkle leaves itself out.
    for (Cell p : det.cells)
        if (!(p == c) && board.is_special(p)) w.empowered.insert(p);
    w.dets.push_back(std::move(det));
}

void Specials::_fire_other(Wave& w, Cell c) {
    const Board& board = *logic.board;
    bool empowered = w.empowered.contains(c);
    w.fired.insert(c);
    Detonation det;
    det.pos = c;
    det.empowered = empowered;
    auto add_lines = [&](bool column, int line) {
        det.cells.reserve(3 * Board::WIDTH);
        // An empowered cat at column 0 asks for columns -1, 0 and 1, so column_cells and row_cells
        // have to cope with a line off the board.
        for (int k = empowered ? line - 1 : line; k <= (empowered ? line + 1 : line); ++k)
            column ? board.column_cells(k, det.cells) : board.row_cells(k, det.cells);
    };
    if (board.is_nod(c)) {
        det.kind = Detonation::Kind::NOD;
        add_lines(true, c.x);
    } else if (board.is_shake(c)) {
        det.kind = Detonation::Kind::SHAKE;
        add_lines(false, c.y);
    } else {
        det.kind = Detonation::Kind::RAINBOW;
        // With no plain cat beside the rainbow the colour is -1 and the list is empty, so it
        // clears just its own cell unless it is empowered.
        det.color = _neighbour_color(c);
        det.cells = cells_of_color(det.color);
        // The second suit adds its cells to the same detonation, while det.color goes on naming
        // the first.
        if (empowered) {
            auto extra = cells_of_color(_extra_color(det.color));
            det.cells.insert(det.cells.end(), extra.begin(), extra.end());
        }
    }
    w.add_all(det.cells);
    w.add(c);
    w.dets.push_back(std::move(det));
}

// Picks one suit among the plain cats beside c, or -1 without a draw when there is none. Each suit
// is listed once, so neighbours 1, 1 and 3 give 1 and 3 an even chance.
int Specials::_neighbour_color(Cell c, int excluded) {
    const Board& board = *logic.board;
    std::array<int, 4> suits{};
    int k = 0;
    for (Cell n : Board::orthogonal(c)) {
        int code = board.grid[n.y][n.x];
        if (!Board::is_suit(code) || code == excluded || board.is_ice(n) || board.is_special(n)) continue;
        bool seen = false;
        for (int j = 0; j < k; ++j) seen = seen || suits[j] == code;
        if (!seen) suits[k++] = code;
    }
    return k == 0 ? -1 : suits[logic._rng.randi_range(0, k - 1)];
}

// Picks from the suits of plain cats on the whole board, each equally likely however many cells it
// fills. A neighbour_color of -1 rules out none of them.
int Specials::_extra_color(int neighbour_color) {
    const Board& board = *logic.board;
    std::array<int, Board::COLORS> suits{};
    std::array<bool, Board::COLORS> seen{};
    int k = 0;
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        int code = board.grid[c.y][c.x];
        if (!Board::is_suit(code) || code == neighbour_color || seen[code] || board.is_ice(c) || board.is_special(c))
            continue;
        seen[code] = true;
        suits[k++] = code;
    }
    return k == 0 ? -1 : suits[logic._rng.randi_range(0, k - 1)];
}

// [Swap combos]

void Specials::activate_rainbow(Cell a, Cell b) {
    Board& board = *logic.board;
    if (board.is_rainbow(a) && board.is_rainbow(b)) {
        int color_a = _neighbour_color(a);
        // Leaving out the first colour makes the two rainbows take different suits; if b has no
        // other suit beside it, this is -1 and adds no cells.
        int color_b = _neighbour_color(b, color_a);
        board.swap(a, b);
        std::vector<Cell> seeds = cells_of_color(color_a);
        auto more = cells_of_color(color_b);
        seeds.insert(seeds.end(), more.begin(), more.end());
        seeds.push_back(a);
        seeds.push_back(b);
        // Both rainbows are cleared but marked as fired, since their colours are already chosen
        // and firing again would pick new ones.
        logic.resolve({.initial_clear = std::move(seeds), .pre_fired = {a, b}});
        // The records exist only once the cascade has run, so the two centres and their colours
        // are added to its first step afterwards.
        if (!logic.last_steps.empty()) logic.last_steps.front().vortex_groups = {{a, color_a}, {b, color_b}};
        return;
    }
    // When a is no rainbow, b is taken for one without a check, so the caller must pass at least
    // one.
    Cell rainbow = board.is_rainbow(a) ? a : b;
    Cell partner = rainbow == a ? b : a;
    // The suit and the kind are read before the swap, because afterwards this cell holds the
    // rainbow.
    int c = board.get_cell(partner);
    bool partner_is_line = board.is_nod(partner) || board.is_shake(partner);
    board.swap(a, b);
    // After the swap the rainbow stands on the partner's cell and the partner on the rainbow's.
    std::vector<Cell> seeds = cells_of_color(c);
    // cells_of_color leaves out specials, so line cats of the suit are added here and go off with
    // the wave. Sparkles of the suit are not seeded.
    auto lines = line_cats_of_suit(c);
    seeds.insert(seeds.end(), lines.begin(), lines.end());
    // This cell now holds the rainbow: it is cleared, and pre_fired keeps it from choosing a
    // colour of its own.
    seeds.push_back(partner);
    if (partner_is_line) seeds.push_back(rainbow);
    logic.resolve({.initial_clear = std::move(seeds), .vortex_center = partner, .pre_fired = {partner}});
}

void Specials::activate_sparkle(Cell a, Cell b) {
    Board& board = *logic.board;
    bool both = board.is_sparkle(a) && board.is_sparkle(b);
    board.swap(a, b);
    // Only the two swapped cells are seeded. A line cat swapped with a sparkle lies inside the
    // sparkle's diamond, so it goes off empowered.
    GameLogic::CascadeStart start{.initial_clear = {a, b}};
    // Two sparkles get a boost of 2 each, which makes both radii 4.
    if (both) start.pre_boost = {{a, 2}, {b, 2}};
    logic.resolve(start);
}

// [Cell lists]

std::vector<Cell> Specials::cells_of_color(int color) const {
    std::vector<Cell> out;
    if (color < 0) return out;
    const Board& board = *logic.board;
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            Cell c{x, y};
            if (board.grid[y][x] == color && !board.is_ice(c) && !board.is_special(c)) out.push_back(c);
        }
    }
    return out;
}

std::vector<Cell> Specials::line_cats_of_suit(int color) const {
    std::vector<Cell> out;
    if (color < 0) return out;
    const Board& board = *logic.board;
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            Cell c{x, y};
            if (board.grid[y][x] == color && !board.is_ice(c) && (board.is_nod(c) || board.is_shake(c)))
                out.push_back(c);
        }
    }
    return out;
}

Cell Specials::_random_playable_cell(bool exclude_special) {
    const Board& board = *logic.board;
    std::array<int8_t, Board::CELLS> candidates{};
    int k = 0;
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        if (board.is_ice(c) || board.is_cube(c) || board.is_void(c) || board.is_cookie(c)) continue;
        if (exclude_special && board.is_special(c)) continue;
        candidates[k++] = static_cast<int8_t>(i);
    }
    // A full or blocked board returns before the draw.
    if (k == 0) return Board::NO_CELL;
    return Board::cell_at(candidates[logic._rng.randi_range(0, k - 1)]);
}

// [Initial and forced specials]

void Specials::place_initial_rainbow() {
    // Only a chance of 1 or more puts a rainbow on the board at the start; a lower one matters
    // only for refills.
    if (logic.rainbow_chance < 1.0) return;
    Cell c = _random_playable_cell(true);
    if (c != Board::NO_CELL) logic.board->grid[c.y][c.x] = Board::RAINBOW;
}

void Specials::place_initial_line_clear() {
    if (!logic.force_line_clear) return;
    Cell c = _random_playable_cell(true);
    if (c == Board::NO_CELL) return;
    // Chosen before the cell is checked, so an unforced kind uses its draw even when nothing is
    // placed.
    int kind = pick_line_kind();
    // An empty cell can be picked; a kind stands only beside a cat.
    if (Board::is_suit(logic.board->get_cell(c))) logic.board->set_clearer(c, kind);
}

void Specials::place_initial_sparkle() {
    Board& board = *logic.board;
    // Sparkles already placed are specials and are not picked again. A pick that lands on a cell
    // without a cat uses up its turn, so fewer than sparkle_initial may be placed.
    for (int k = 0; k < logic.sparkle_initial; ++k) {
        Cell c = _random_playable_cell(true);
        if (c == Board::NO_CELL) return;
        if (Board::is_suit(board.get_cell(c))) board.set_clearer(c, Board::SPARKLE);
    }
}

void Specials::maybe_force_last_clearer() {
    Board& board = *logic.board;
    if (!logic.force_line_clear || logic.last_steps.empty() ||
        board.count_line_clearers() >= GameLogic::MAX_LINE_CLEARERS)
        return;
    // Looks only at the refill of the last step and stops at the first plain cat, so one call adds
    // at most one line cat.
    for (const StepRecord::Spawn& s : logic.last_steps.back().spawns) {
        if (board.is_ice(s.pos) || board.is_special(s.pos) || !Board::is_suit(board.get_cell(s.pos))) continue;
        board.set_clearer(s.pos, pick_line_kind());
        return;
    }
}
