#pragma once
// The 9 by 9 playing field of one round: a grid of cell codes and side tables keyed by
// cell. Plain logic with its own seeded generator; no drawing, files or signals.
// Build one with a seed, call setup_round at each round start, then let the rules
// (GameLogic, Specials) compose the primitives below. Cells off the board are never read:
// queries answer the empty value (false, 0, EMPTY, (-1, -1), an empty list) and changes
// ignore them; get_cell and is_void answer VOID there, as off the board is not part of it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "scripts/rules/cell.h"
#include "scripts/rules/cell_set.h"
#include "scripts/rules/rng.h"
#include "scripts/rules/step_record.h"

class Board {
public:
    static constexpr int WIDTH = 9;
    static constexpr int HEIGHT = 9;
    static constexpr int COLORS = 5;
    static constexpr int ICE_LAYERS = 1;

    static constexpr int EMPTY = -1;
    static constexpr int RAINBOW = COLORS + 0;
    static constexpr int CUBE = COLORS + 1;
    static constexpr int VOID = COLORS + 2;
    static constexpr int NOD = COLORS + 3;
    static constexpr int SHAKE = COLORS + 4;
    static constexpr int GRID_ANY = 10;
    static constexpr int GRID_ICE = 11;
    static constexpr int GRID_FLOWER = 12;
    static constexpr int GRID_CUBE = 13;
    static constexpr int GRID_CUBE2 = 14;
    static constexpr int SPARKLE = 15;
    static constexpr int GRID_RAINBOW = 16;
    static constexpr int GRID_NOD = 17;
    static constexpr int GRID_EMPTY = 18;
    static constexpr int GRID_CUBE3 = 19;
    static constexpr int GRID_SPARKLE = 20;
    static constexpr int COOKIE = 21;
    static constexpr int GRID_COOKIE = 22;

    static constexpr int CELLS = WIDTH * HEIGHT;
    static constexpr int NO_CLEARER = 0;    // clearers entry of a cell without a kind
    static constexpr int MAX_COOKIES = 16;  // 2 by 2 blocks that fit on the board
    static constexpr Cell NO_CELL = {-1, -1};
    static constexpr int SCATTER_ATTEMPTS = WIDTH * HEIGHT * 4;

    using Row = std::array<int, WIDTH>;

    // The in-bounds neighbours of a cell: right, left, down, up. No allocation.
    struct Neighbours {
        std::array<Cell, 4> cells;
        int count = 0;
        const Cell* begin() const { return cells.data(); }
        const Cell* end() const { return cells.data() + count; }
    };
    // What an ice break did: ice cleared, every layer lost, split into gone and remaining.
    struct IceHits {
        int count = 0;
        std::vector<Cell> broken;
        std::vector<Cell> cleared;
        std::vector<Cell> peeled;
    };
    // What a cube or cookie break did (cookies by anchor).
    struct LayerHits {
        std::vector<Cell> cleared;
        std::vector<Cell> peeled;
    };
    // Live cookie blocks: layers left by anchor, anchors in creation order.
    struct CookieBlocks {
        std::array<int, CELLS> layers{};          // 0: no live block anchored there
        std::array<int8_t, MAX_COOKIES> order{};  // anchor indices, creation order
        int count = 0;
    };

    // [Record] Read freely; change through the operations so the invariants hold.
    std::array<Row, HEIGHT> grid;               // grid[y][x]: cell codes
    std::array<int, CELLS> ice{};               // by index(): ice layers, 0 = not iced
    std::array<int, CELLS> cube_layers{};       // by index(): cube levels, 0 = none recorded
    std::array<int, CELLS> clearers{};          // by index(): NOD, SHAKE, SPARKLE or NO_CLEARER
    CookieBlocks cookies;                       // live blocks
    std::array<int8_t, CELLS> cookie_anchor{};  // by index(): member's anchor index, -1 = none
    int color_count = COLORS;                   // suits dealt and refilled: 0 .. color_count - 1
    bool spawn_from_top = false;                // refill only cells the top edge reaches

    // An empty grid, empty side tables, the generator seeded with `seed_value`.
    explicit Board(uint64_t seed_value = 0);

    static constexpr bool in_bounds(Cell c) { return CellSet::on_board(c); }
    static constexpr int index(Cell c) { return c.y * WIDTH + c.x; }
    static constexpr Cell cell_at(int i) { return {i % WIDTH, i / WIDTH}; }
    static constexpr bool is_suit(int code) { return code >= 0 && code < COLORS; }

    // [Grid and matching]
    int get_cell(Cell pos) const { return in_bounds(pos) ? _at(pos) : VOID; }  // VOID off the board
    // Writes the code only; side tables untouched.
    void set_cell(Cell pos, int c);
    // Copies 9 rows as they stand, tokens undecoded.
    void load_grid(const std::vector<Row>& rows);
    // Exchanges codes and clearer kinds; ice, cube levels and cookies stay with their cells.
    void swap(Cell a, Cell b) {
        if (!in_bounds(a) || !in_bounds(b)) return;
        std::swap(_at(a), _at(b));
        std::swap(clearers[index(a)], clearers[index(b)]);
    }
    // Empties the listed cells that are not walls; iced cells keep their content.
    void clear(const std::vector<Cell>& cells);
    // Drops cats within the segments between walls; one fall per cat that moved.
    std::vector<StepRecord::Fall> apply_gravity();
    // Fills empty cells (board order) with random plain cats.
    std::vector<StepRecord::Spawn> refill();
    // The same two into `falls` or `spawns` (emptied first), so a caller can keep its buffers.
    void apply_gravity(std::vector<StepRecord::Fall>& falls);
    void refill(std::vector<StepRecord::Spawn>& spawns);
    // Deals every cell without completing a run to the left or above.
    void init_board();
    // Re-deals the listed cells, in board order.
    void reroll_no_match(const std::vector<Cell>& cells);
    // Cells in runs of 3 or more: row runs first, then the new cells of column runs.
    std::vector<Cell> find_matches() const;
    // The same into `matched` (emptied first), so a caller can keep one buffer.
    void find_matches(std::vector<Cell>& matched) const;
    // find_matches() is not empty, without building the list.
    bool has_match() const;
    // Every cell's match colour (the suit it lines up with), framed by EMPTY cells so that run tests read neighbours
    // without bounds checks; for testing many swaps against one snapshot.
    struct MatchColors {
        static constexpr int STRIDE = WIDTH + 4;                 // two EMPTY cells each side
        static constexpr int FIRST = 2 * STRIDE + 2;             // where (0, 0) stands
        static constexpr int SIZE = (HEIGHT + 5) * STRIDE + 16;  // room for 16-wide reads three rows down
        static constexpr int slot(Cell c) { return FIRST + c.y * STRIDE + c.x; }

        std::array<int8_t, SIZE> at;
        int8_t& operator[](Cell c) { return at[static_cast<size_t>(slot(c))]; }
        int8_t operator[](Cell c) const { return at[static_cast<size_t>(slot(c))]; }
    };
    MatchColors match_colors() const;
    static bool any_run(const MatchColors& colors);
    // By slot, -1 where a cell and the neighbour `step` slots on (1: right, STRIDE: below)
    // are two cats whose swap puts one of them in a run, else 0; the whole board at once.
    using PairRuns = std::array<int8_t, MatchColors::SIZE>;
    static PairRuns pair_runs(const MatchColors& colors, int step);
    // Some entry is set.
    static bool any_pair(const PairRuns& runs);
    // find_matches of a board with these match colours.
    static void find_matches_in(const MatchColors& colors, std::vector<Cell>& matched);
    // A run of 3 or more passes through `c` (in either direction), on the board as it stands.
    bool run_through(Cell c) const {
        int color = _match_color(c);
        if (color < 0) return false;
        auto same = [&](int dx, int dy) { return _match_color({c.x + dx, c.y + dy}) == color; };
        auto line = [&](int dx, int dy) {
            return (same(-dx, -dy) && (same(-2 * dx, -2 * dy) || same(dx, dy))) ||
                   (same(dx, dy) && same(2 * dx, 2 * dy));
        };
        return line(1, 0) || line(0, 1);
    }
    // The same on a snapshot of match colours.
    static bool run_through(const MatchColors& colors, Cell c) {
        const int8_t* p = colors.at.data() + MatchColors::slot(c);
        int color = *p;
        if (color < 0) return false;
        auto line = [&](int d) {
            return (p[-d] == color && (p[-2 * d] == color || p[d] == color)) || (p[d] == color && p[2 * d] == color);
        };
        return line(1) || line(MatchColors::STRIDE);
    }
    // What a round starts from; left out: a dealt board without obstacles.
    struct RoundSetup {
        int ice_count = 0;                  // single-layer ices scattered at random
        int cube_count = 0;                 // level-1 cubes scattered at random
        std::vector<Row> start_grid;        // 9 rows of codes and tokens; empty: dealt
        int color_count = COLORS;           // suits in play, clamped to 1 .. COLORS
        int cat_suit = -1;                  // within the palette: the suit of every token cat
        std::map<Cell, int> cookie_layers;  // anchor to layers; 3 when absent
    };
    // Rebuilds grid and side tables for a round: deal or decode, then scatter ice and cubes.
    void setup_round(const RoundSetup& round);
    // Calls visit(a, b) for every pair of neighbours in scan order: each cell, rows top to
    // bottom and each row left to right, with its right and then its lower neighbour.
    template <typename Visit>
    static void for_each_pair(Visit visit) {
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x) {
                if (x + 1 < WIDTH) visit(Cell{x, y}, Cell{x + 1, y});
                if (y + 1 < HEIGHT) visit(Cell{x, y}, Cell{x, y + 1});
            }
        }
    }
    // In-bounds neighbours: right, left, down, up.
    static Neighbours orthogonal(Cell c) {
        Neighbours n;
        const Cell around[4] = {{c.x + 1, c.y}, {c.x - 1, c.y}, {c.x, c.y + 1}, {c.x, c.y - 1}};
        for (Cell p : around)
            if (in_bounds(p)) n.cells[n.count++] = p;
        return n;
    }

    // [Obstacle setters]
    void set_ice(Cell pos, int layers);
    // Makes the cell a cube of that many levels, dropping its kind.
    void set_cube(Cell pos, int levels);
    // A 2 by 2 block anchored top-left; refused (logged) off the board or over another block.
    void set_cookie(Cell anchor, int layers);
    // Adds NOD, SHAKE or SPARKLE to the cat at pos; refused (logged) elsewhere.
    void set_clearer(Cell pos, int kind);
    void set_line_clear(Cell pos, int kind, int suit);
    void set_sparkle(Cell pos, int suit);
    // Drops the kinds of the listed cells; a rainbow among them becomes suit 0.
    void clear_specials(const std::vector<Cell>& cells);

    // [Cell queries] Defined here: the rules and the bot ask them for every cell of every move.
    bool is_void(Cell pos) const { return !in_bounds(pos) || _at(pos) == VOID; }  // true off the board
    bool is_rainbow(Cell pos) const { return in_bounds(pos) && _at(pos) == RAINBOW; }
    bool is_ice(Cell pos) const { return in_bounds(pos) && ice[index(pos)] > 0; }
    int ice_layers(Cell pos) const { return in_bounds(pos) ? ice[index(pos)] : 0; }
    bool is_cube(Cell pos) const { return in_bounds(pos) && _at(pos) == CUBE; }
    int cube_level(Cell pos) const { return is_cube(pos) ? std::max(cube_layers[index(pos)], 1) : 0; }
    bool is_cookie(Cell pos) const { return in_bounds(pos) && _at(pos) == COOKIE; }
    bool is_cookie_anchor(Cell pos) const { return in_bounds(pos) && cookies.layers[index(pos)] > 0; }
    Cell cookie_anchor_of(Cell pos) const {
        if (!in_bounds(pos) || cookie_anchor[index(pos)] < 0) return NO_CELL;
        return cell_at(cookie_anchor[index(pos)]);
    }
    int cookie_layers(Cell anchor) const { return in_bounds(anchor) ? cookies.layers[index(anchor)] : 0; }
    // The block's initial layers, else its layers left, else 0.
    int cookie_layers_initial(Cell anchor) const;
    // Anchor, right, below, below right.
    static constexpr std::array<Cell, 4> cookie_cells(Cell anchor) {
        return {anchor, Cell{anchor.x + 1, anchor.y}, Cell{anchor.x, anchor.y + 1}, Cell{anchor.x + 1, anchor.y + 1}};
    }
    // The grid code, read as the suit of a line or sparkle cat.
    int suit_of(Cell pos) const { return in_bounds(pos) ? _at(pos) : EMPTY; }
    bool is_nod(Cell pos) const { return in_bounds(pos) && clearers[index(pos)] == NOD; }
    bool is_shake(Cell pos) const { return in_bounds(pos) && clearers[index(pos)] == SHAKE; }
    bool is_sparkle(Cell pos) const { return in_bounds(pos) && clearers[index(pos)] == SPARKLE; }
    bool is_special(Cell pos) const {
        return in_bounds(pos) && (clearers[index(pos)] != NO_CLEARER || _at(pos) == RAINBOW);
    }
    // Iced, a cube, void or a cookie cell: stops falls and top-edge refills.
    bool is_wall(Cell pos) const { return in_bounds(pos) && _wall_at(pos); }

    // [Counters]
    int ice_remaining() const;
    int cube_remaining() const;
    int cookie_remaining() const;
    int count_line_clearers() const;
    int count_sparkles() const;
    // Both counts above in one pass: {line clearers, sparkles}.
    std::pair<int, int> count_clearer_kinds() const;
    int count_rainbows() const;
    bool has_rainbow() const;

    // [Blast geometry] Blast cells are on the board and not void, cubes or cookie cells; the
    // obstacle lists follow the same order; cookie queries list anchors in block order.
    std::vector<Cell> column_cells(int x) const;
    std::vector<Cell> row_cells(int y) const;
    // The same two added to the end of `out`.
    void column_cells(int x, std::vector<Cell>& out) const;
    void row_cells(int y, std::vector<Cell>& out) const;
    std::vector<Cell> diamond_cells(Cell center, int radius) const;
    std::vector<Cell> cubes_in_column(int x) const;
    std::vector<Cell> cubes_in_row(int y) const;
    std::vector<Cell> ice_in_column(int x) const;
    std::vector<Cell> ice_in_row(int y) const;
    std::vector<Cell> cubes_in_diamond(Cell center, int radius) const;
    std::vector<Cell> ice_in_diamond(Cell center, int radius) const;
    std::vector<Cell> cookies_in_column(int x) const;
    std::vector<Cell> cookies_in_row(int y) const;
    std::vector<Cell> cookies_in_diamond(Cell center, int radius) const;

    // [Layer loss] Each target loses one layer. Adjacency breaks take as sources the listed cells
    // that are not iced (for cubes not cubes, for cookies neither) and hit each neighbouring
    // target once, skipping `exclude` (anchors for cookies).
    IceHits peel_ice(const std::vector<Cell>& cells);
    LayerHits peel_cubes(const std::vector<Cell>& cells);
    LayerHits peel_cookies(const std::vector<Cell>& anchors);
    IceHits break_ice_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude = {});
    LayerHits break_cubes_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude = {});
    LayerHits break_cookies_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude = {});
    // The same six adding to `out` after what it holds, so a caller can keep its buffers.
    void peel_ice(const std::vector<Cell>& cells, IceHits& out);
    void peel_cubes(const std::vector<Cell>& cells, LayerHits& out);
    void peel_cookies(const std::vector<Cell>& anchors, LayerHits& out);
    void break_ice_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude, IceHits& out);
    void break_cubes_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude, LayerHits& out);
    void break_cookies_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude, LayerHits& out);

private:
    friend struct BoardPeer;

    std::array<int, CELLS> _cookie_layers_authored{};  // by index(): initial layers, 0 = never created
    Rng _rng;                                          // the board's own generator

    // The suit a cell lines up with, EMPTY for ice, non-cats and off the board.
    int _match_color(Cell c) const {
        if (!in_bounds(c) || ice[index(c)] > 0) return EMPTY;
        int code = _at(c);
        return is_suit(code) ? code : EMPTY;
    }
    // The grid's codes as one run of CELLS ints, by index().
    const int* _codes() const {
        static_assert(sizeof(grid) == CELLS * sizeof(int), "rows are packed");
        return grid[0].data();
    }
    // is_wall of a cell known to be on the board.
    bool _wall_at(Cell c) const {
        int code = _at(c);
        return ice[static_cast<size_t>(index(c))] > 0 || code == CUBE || code == VOID || code == COOKIE;
    }
    int& _at(Cell c) { return grid[c.y][c.x]; }
    int _at(Cell c) const { return grid[c.y][c.x]; }
    int _pick_no_match(Cell c);
    void _decode_tokens(int cat_suit);
    void _decode_cookie(Cell c);
    void _scatter(int count, bool cubes);
    bool _is_free_for_scatter(Cell c) const;
    void _reset_tables();
    void _lose_ice_layer(Cell c, IceHits& out);
    void _lose_cube_level(Cell c, LayerHits& out);
    void _lose_cookie_layer(Cell anchor, LayerHits& out);
    void _remove_cookie(Cell anchor);
    // Targets of an adjacency break by index(), in first-found order; at most one per cell.
    struct Targets {
        std::array<int8_t, CELLS> index;  // only the first `count` are set
        int count = 0;
        Cell cell(int k) const { return cell_at(index[static_cast<size_t>(k)]); }
    };
    template <typename IsSource, typename TargetOf>
    Targets _adjacent_targets(const std::vector<Cell>& cleared_cells, const CellSet& exclude, IsSource is_source,
                              TargetOf target_of) const;
    template <typename Keep>
    std::vector<Cell> _line_cells(bool column, int line, Keep keep) const;
    template <typename Keep>
    void _add_line_cells(bool column, int line, Keep keep, std::vector<Cell>& out) const;
    template <typename Keep>
    std::vector<Cell> _diamond(Cell center, int radius, Keep keep) const;
    std::vector<Cell> _cookies_where(bool (*covers)(Cell anchor, int line), int line) const;
};
