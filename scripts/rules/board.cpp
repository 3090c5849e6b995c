/*
 * Holds a 9 by 9 grid of codes beside tables of the same indexing for ice, cube levels, clearers
 * and cookies, and carries out the single steps of play on them. setup_round resets the tables,
 * then loads or deals the grid, and scatters obstacles last. Matching reads a byte copy of the
 * board with an empty frame, made by match_colors. The peel and break methods take layers and
 * report what they hit, gravity closes the gaps, and refill deals new cats. Random picks come from
 * _rng, so the order of the draws is part of what a seed gives.
 */
#include "scripts/rules/board.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "scripts/rules/rules_log.h"

namespace {

// The hot loops work on 16 bytes at a time: four ints, eight halves or sixteen bytes.
typedef int Quad __attribute__((vector_size(16)));
// A comparison of these vector types gives -1 in each lane where it holds and 0 elsewhere, so the
// code below can use the results as masks and subtract them to count.
typedef int16_t Halves __attribute__((vector_size(16)));
typedef int8_t Lanes __attribute__((vector_size(16)));

// Codes a start grid may hold as they stand.
constexpr bool is_literal(int code) { return code == Board::EMPTY || (code >= 0 && code <= Board::VOID); }

// The anchor is the block's top left cell, so a block anchored at x = 3 covers columns 3 and 4.
bool covers_column(Cell anchor, int x) { return anchor.x == x || anchor.x == x - 1; }
bool covers_row(Cell anchor, int y) { return anchor.y == y || anchor.y == y - 1; }

}  // namespace

Board::Board(uint64_t seed_value) : _rng(seed_value) {
    for (Row& row : grid) row.fill(EMPTY);
    // -1 stands for no cookie, since 0 is the index of a real cell.
    cookie_anchor.fill(-1);
}

// [Grid and matching]

void Board::set_cell(Cell pos, int c) {
    if (!in_bounds(pos)) {
        RulesLog::error("Board.set_cell: (%d,%d) is off the board", pos.x, pos.y);
        return;
    }
    // Only the code changes. Ice, cube levels, clearer and cookie tables keep what they held for
    // this cell.
    _at(pos) = c;
}

void Board::load_grid(const std::vector<Row>& rows) {
    // Checked before anything is copied, so a grid with the wrong number of rows is not half
    // loaded. The codes go in undecoded; setup_round turns tokens into cells afterwards.
    if (rows.size() != HEIGHT) {
        RulesLog::error("Board.load_grid: %d rows instead of %d, grid left as it was", static_cast<int>(rows.size()),
                        HEIGHT);
        return;
    }
    for (int y = 0; y < HEIGHT; ++y) grid[y] = rows[y];
}

void Board::clear(const std::vector<Cell>& cells) {
    for (Cell c : cells) {
        // Walls keep their cells: cubes and cookies lose layers through the peels only.
        if (!in_bounds(c) || is_wall(c)) continue;
        _at(c) = EMPTY;
        // The clearer goes with its cat. refill writes codes alone, so a mark left here could pass
        // to the next cat in the cell.
        clearers[index(c)] = NO_CLEARER;
    }
}

std::vector<StepRecord::Fall> Board::apply_gravity() {
    std::vector<StepRecord::Fall> falls;
    apply_gravity(falls);
    return falls;
}

namespace {

// Bit x set where keep(code, layers) holds for cell (x, y): two quads and the ninth cell.
template <typename Keep>
unsigned row_bits(const Board& board, int y, Keep keep) {
    const int* codes = board.grid[static_cast<size_t>(y)].data();
    const int* layers = &board.ice[static_cast<size_t>(y * Board::WIDTH)];
    const Quad low_weights = {1, 2, 4, 8};
    const Quad high_weights = {16, 32, 64, 128};
    Quad code[2], ice[2];
    std::memcpy(code, codes, sizeof code);
    std::memcpy(ice, layers, sizeof ice);
    // Each true lane keeps its own weight. With cells 0, 3 and 5 true, the two quads give {1, 0,
    // 0, 8} and {0, 32, 0, 0}, joined as {1, 32, 0, 8}.
    Quad bits = (keep(code[0], ice[0]) & low_weights) | (keep(code[1], ice[1]) & high_weights);
    // Two folds bring all lanes into lane 0: the first gives 1 and 32|8 = 40 in lanes 0 and 1, the
    // second gives 1|40 = 41, which is bits 0, 3 and 5.
    bits |= __builtin_shufflevector(bits, bits, 2, 3, 0, 1);
    bits |= __builtin_shufflevector(bits, bits, 1, 0, 3, 2);
    auto mask = static_cast<unsigned>(bits[0]);
    // The ninth cell goes through the same test as plain ints, so keep has to work for both an int
    // and a Quad.
    return keep(codes[8], layers[8]) ? mask | 256u : mask;
}

unsigned empty_bits(const Board& board, int y) {
    return row_bits(board, y, [](auto code, auto) { return code == Board::EMPTY; });
}

unsigned wall_bits(const Board& board, int y) {
    // Bitwise | joins whole lanes of a Quad and works for the ninth cell's ints as well. Ice makes
    // a wall of whatever lies under it.
    return row_bits(board, y, [](auto code, auto layers) {
        return (layers > 0) | (code == Board::CUBE) | (code == Board::VOID) | (code == Board::COOKIE);
    });
}

}  // namespace

void Board::apply_gravity(std::vector<StepRecord::Fall>& falls) {
    falls.clear();
    // The lowest empty cell of each column; below it every segment is full and nothing moves.
    std::array<int, WIDTH> lowest;
    lowest.fill(-1);
    unsigned found = 0;
    for (int y = HEIGHT - 1; y >= 0; --y) {
        unsigned empty = empty_bits(*this, y);
        // The scan runs from the bottom, so the first empty cell met in a column is its lowest.
        // Dropping the lowest set bit visits each new column once: 101000 in binary gives columns
        // 3 and 5.
        for (unsigned fresh = empty & ~found; fresh; fresh &= fresh - 1) lowest[__builtin_ctz(fresh)] = y;
        found |= empty;
    }
    int* codes = grid[0].data();  // CELLS codes by index()
    int* kinds = clearers.data();
    auto settle = [&](int x, int from, int to) {  // rows from down to to become empty
        for (int k = from; k > to; --k) {
            codes[k * WIDTH + x] = EMPTY;
            kinds[k * WIDTH + x] = NO_CLEARER;
        }
    };
    for (int x = 0; x < WIDTH; ++x) {
        // A column without an empty cell cannot move, so it is left alone.
        if (lowest[x] < 0) continue;
        // Walk up the column; a wall (or the top edge) closes the segment below it.
        int write = lowest[x];
        // For example, take a wall at row 3, cats at 4 and 6, and gaps at 5, 7 and 8. The cat at 6
        // goes to 8, the one at 4 goes to 7, and the wall then empties rows 6 to 4 and restarts
        // writing at row 2.
        for (int y = lowest[x]; y >= 0; --y) {
            int i = y * WIDTH + x;
            int code = codes[i];
            // An iced cell is a wall even when its code is EMPTY, so nothing falls into it or out
            // of it.
            if (ice[static_cast<size_t>(i)] > 0 || code == CUBE || code == VOID || code == COOKIE) {
                settle(x, write, y);
                write = y - 1;
                continue;
            }
            if (code == EMPTY) continue;
            // With y equal to write there is no gap below the cat yet: it stays and no fall is
            // recorded.
            if (y != write) {
                codes[write * WIDTH + x] = code;
                // The clearer must travel with its cat. The old cell is wiped later by settle or
                // overwritten by a cat from above.
                kinds[write * WIDTH + x] = kinds[i];
                falls.push_back({{x, y}, {x, write}});
            }
            --write;
        }
        // The top segment has no wall above it, so -1 is passed to include row 0.
        settle(x, write, -1);
    }
}

std::vector<StepRecord::Spawn> Board::refill() {
    std::vector<StepRecord::Spawn> spawns;
    refill(spawns);
    return spawns;
}

void Board::refill(std::vector<StepRecord::Spawn>& spawns) {
    spawns.clear();
    unsigned sealed = 0;  // columns with a wall above, when refills come from the top only
    for (int y = 0; y < HEIGHT; ++y) {
        // Cells are dealt from the top row down and left to right, one draw each, which fixes the
        // cats a seed gives.
        for (unsigned fill = empty_bits(*this, y) & ~sealed; fill; fill &= fill - 1) {
            int x = __builtin_ctz(fill);
            int suit = _rng.randi_range(0, color_count - 1);
            grid[y][x] = suit;
            spawns.push_back({{x, y}, suit});
        }
        // A row's walls are added after the row is dealt, so an empty cell under ice is still
        // filled itself. A wall at row 3 then keeps the gaps in rows 4 to 8 of its column empty.
        if (spawn_from_top) sealed |= wall_bits(*this, y);
    }
}

int Board::_pick_no_match(Cell cell) {
    const int x = cell.x, y = cell.y;
    int c = _rng.randi_range(0, color_count - 1);
    // Looks only at the two cells to the left and the two above, which is enough when cells are
    // dealt in board order.
    auto completes = [&](int code) {
        return (x >= 2 && grid[y][x - 1] == code && grid[y][x - 2] == code) ||
               (y >= 2 && grid[y - 1][x] == code && grid[y - 2][x] == code);
    };
    // At most two suits are barred, one by the row and one by the column, so with three or more
    // colours a free one is found within two steps: of 5 colours with 4 and 0 barred, 4 becomes 0,
    // then 1. With one or two colours there may be none, and the limit ends the loop.
    for (int steps = 0; completes(c) && steps < 2 * color_count; ++steps) c = (c + 1) % color_count;
    return c;
}

void Board::init_board() {
    // The order matters: each pick reads cells that this same loop has already dealt.
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) grid[y][x] = _pick_no_match({x, y});
}

void Board::reroll_no_match(const std::vector<Cell>& cells) {
    CellSet listed;
    for (Cell c : cells) listed.insert(c);
    // Walks the board, not the list, so neither the order of the list nor a repeated cell changes
    // the draws.
    for (int i = 0; i < CELLS; ++i) {
        Cell c = cell_at(i);
        if (listed.contains(c)) _at(c) = _pick_no_match(c);
    }
}

namespace {

// The low bytes of 16 ints, in order; each of the four quads holds values of one byte.
Lanes narrow(const Quad (&q)[4]) {
    // The even halves are the low 16 bits of each int on a little-endian machine. The shuffle
    // below does the same again from halves to bytes, and -1 stays -1 through both steps.
    auto even_halves = [](Quad a, Quad b) {
        return __builtin_shufflevector(reinterpret_cast<Halves>(a), reinterpret_cast<Halves>(b), 0, 2, 4, 6, 8, 10, 12,
                                       14);
    };
    Halves low = even_halves(q[0], q[1]);
    Halves high = even_halves(q[2], q[3]);
    return __builtin_shufflevector(reinterpret_cast<Lanes>(low), reinterpret_cast<Lanes>(high), 0, 2, 4, 6, 8, 10, 12,
                                   14, 16, 18, 20, 22, 24, 26, 28, 30);
}

}  // namespace

Board::MatchColors Board::match_colors() const {
    // Sixteen cells at a time into a flat row of bytes, then each board row into its frame.
    constexpr int CHUNK = 16;
    std::array<int8_t, CELLS> flat;
    const int* codes = _codes();
    int k = 0;
    // 81 cells make five chunks of 16; the last cell is left for the plain loop below.
    for (; k + CHUNK <= CELLS; k += CHUNK) {
        Quad colors[4];
        for (int j = 0; j < 4; ++j) {
            Quad code, layers;
            std::memcpy(&code, codes + k + 4 * j, sizeof code);
            std::memcpy(&layers, &ice[static_cast<size_t>(k + 4 * j)], sizeof layers);
            // An iced cat has no colour here, so it takes part in no run.
            Quad cat = (layers == 0) & (code >= 0) & (code < COLORS);
            colors[j] = code | ~cat;  // -1 wherever the cell is no cat
        }
        Lanes bytes = narrow(colors);
        std::memcpy(&flat[static_cast<size_t>(k)], &bytes, sizeof bytes);
    }
    // _match_color must agree with the mask above, or the last cell would match by other rules
    // than the rest.
    for (; k < CELLS; ++k) flat[static_cast<size_t>(k)] = static_cast<int8_t>(_match_color(cell_at(k)));
    MatchColors out;
    out.at.fill(EMPTY);
    for (int y = 0; y < HEIGHT; ++y)
        std::memcpy(&out.at[static_cast<size_t>(MatchColors::slot({0, y}))], &flat[static_cast<size_t>(y * WIDTH)],
                    WIDTH);
    return out;
}

namespace {

// Runs are found 16 slots at a time: a byte per slot, -1 where true, in vector registers. The
// frame of EMPTY slots ends every run at the board's edges, so no slot needs a mask.
using Colors = Board::MatchColors;
constexpr int LANES = 16;
constexpr int FIRST = Colors::FIRST;
constexpr int LAST = Colors::slot({Board::WIDTH - 1, Board::HEIGHT - 1});
// Rounds the count of slots up to whole registers. If LAST were FIRST + 100, the 101 slots would
// become 116 / 16 * 16 = 112.
constexpr int SPAN = (LAST - FIRST + LANES) / LANES * LANES;  // slots scanned from FIRST
static_assert(FIRST + SPAN + 2 * Colors::STRIDE <= Colors::SIZE, "reads stay in the frame");

Lanes load(const int8_t* p) {
    Lanes v;
    // Copied and not read through a Lanes pointer, since addresses such as c + k + 1 are not
    // aligned to 16 bytes.
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store(int8_t* p, Lanes v) { std::memcpy(p, &v, sizeof v); }

// Where a run of 3 starts, to the right and downward, by slot. Only the scanned slots and the
// two rows before them are set: nothing else is read.
struct RunStarts {
    std::array<int8_t, Colors::SIZE> row;
    std::array<int8_t, Colors::SIZE> column;
};

RunStarts run_starts(const Colors& colors) {
    const int8_t* c = colors.at.data();
    RunStarts starts;
    // find_runs looks back up to two rows from FIRST, so the part before the scan must hold zeros.
    std::memset(starts.row.data(), 0, FIRST);
    std::memset(starts.column.data(), 0, FIRST);
    for (int k = FIRST; k < FIRST + SPAN; k += LANES) {
        Lanes a = load(c + k);
        // Without this test three empty slots in a line would equal each other and count as a run.
        Lanes filled = a >= 0;
        // A longer run has several starts: a row of 2 2 2 2 5 is marked at columns 0 and 1.
        store(&starts.row[k], filled & (a == load(c + k + 1)) & (a == load(c + k + 2)));
        store(&starts.column[k],
              filled & (a == load(c + k + Colors::STRIDE)) & (a == load(c + k + 2 * Colors::STRIDE)));
    }
    return starts;
}

bool any_start(const RunStarts& s) {
    Lanes any{};
    for (int k = FIRST; k < FIRST + SPAN; k += LANES) any |= load(&s.row[k]) | load(&s.column[k]);
    uint64_t halves[2];
    // The register is read as two 64-bit numbers, so a single test tells whether any of its 16
    // lanes is set.
    std::memcpy(halves, &any, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// A flag per scanned slot: the cell lies in a run along its row, or along its column.
struct Runs {
    std::array<int8_t, Colors::SIZE> in_row;
    std::array<int8_t, Colors::SIZE> in_column;
};

// Some cell of the row starting at `flags` is set; most rows hold no run.
bool any_in_row(const int8_t* flags) {
    uint64_t first_eight;
    // Eight cells are tested as one number and the ninth by itself, so the flags after the board's
    // row are not looked at.
    std::memcpy(&first_eight, flags, sizeof first_eight);
    return first_eight != 0 || flags[Board::WIDTH - 1] != 0;
}

Runs find_runs(const RunStarts& s) {
    Runs runs;
    for (int k = FIRST; k < FIRST + SPAN; k += LANES) {
        const int8_t* row = &s.row[k];
        const int8_t* column = &s.column[k];
        // A cell is in a run when a run starts at it or at one of the two cells before it. Starts
        // at columns 0 and 1 therefore mark columns 0 to 3.
        store(&runs.in_row[k], load(row) | load(row - 1) | load(row - 2));
        store(&runs.in_column[k], load(column) | load(column - Colors::STRIDE) | load(column - 2 * Colors::STRIDE));
    }
    return runs;
}

// pair_runs for one step: here and there are the two cells' colours, 16 pairs at a time.
template <int STEP>
void pair_runs_of(const int8_t* c, int8_t* out) {
    constexpr int S = Colors::STRIDE;
    for (int k = FIRST; k < FIRST + SPAN; k += LANES) {
        const int8_t* p = c + k;
        Lanes here = load(p), there = load(p + STEP);
        // A cell at `at` given colour `color`, its neighbour `moved` slots away now holding
        // `left`, lies in a run along d when two cells in a row beside it match.
        auto runs = [&](const int8_t* at, Lanes color, int moved, Lanes left) {
            // The neighbour's slot must be read as it will be after the swap. In a row of 5 3 3,
            // swapping the first two gives 3 5 3; with the old colour at that slot the first cell
            // would seem to start a run of three.
            auto same = [&](int off) { return off == moved ? left == color : load(at + off) == color; };
            // The cell may be the last, the middle or the first of three: two matches behind it,
            // one on each side, or two ahead.
            auto line = [&](int d) { return (same(-d) & (same(-2 * d) | same(d))) | (same(d) & same(2 * d)); };
            return line(1) | line(S);
        };
        // Both cells must hold a cat that can match, so a pair with ice, a wall or a gap is left
        // out.
        Lanes cats = (here >= 0) & (there >= 0);
        // Either of the two swapped cats may complete the run, so both ends are tested. The flag
        // is filed under the left or upper cell of the pair.
        store(out + k, cats & (runs(p, there, STEP, here) | runs(p + STEP, here, -STEP, there)));
    }
}
static_assert(FIRST + SPAN - LANES + 3 * Colors::STRIDE + LANES <= Colors::SIZE, "pair reads stay in the frame");

}  // namespace

bool Board::any_run(const MatchColors& c) { return any_start(run_starts(c)); }

Board::PairRuns Board::pair_runs(const MatchColors& colors, int step) {
    // Zeroed, so slots outside the scan read as no run.
    PairRuns out{};
    // Step 1 pairs a cell with its right neighbour; any other value is taken as the pair with the
    // cell below.
    if (step == 1) pair_runs_of<1>(colors.at.data(), out.data());
    else pair_runs_of<Colors::STRIDE>(colors.at.data(), out.data());
    return out;
}

bool Board::any_pair(const PairRuns& runs) {
    Lanes any{};
    for (int k = FIRST; k < FIRST + SPAN; k += LANES) any |= load(&runs[static_cast<size_t>(k)]);
    uint64_t halves[2];
    std::memcpy(halves, &any, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

std::vector<Cell> Board::find_matches() const {
    std::vector<Cell> matched;
    find_matches(matched);
    return matched;
}

void Board::find_matches(std::vector<Cell>& matched) const { find_matches_in(match_colors(), matched); }

void Board::find_matches_in(const MatchColors& colors, std::vector<Cell>& matched) {
    matched.clear();
    RunStarts starts = run_starts(colors);
    // Without a start there is no run, so the flags and lists below are skipped.
    if (!any_start(starts)) return;
    Runs runs = find_runs(starts);
    // Row runs' cells come in board order; then the column runs' new cells, column by column.
    int8_t column_only[WIDTH][HEIGHT];  // rows, by column; uninitialised past the count
    std::array<int, WIDTH> column_count{};
    for (int y = 0; y < HEIGHT; ++y) {
        const int8_t* in_row = &runs.in_row[static_cast<size_t>(Colors::slot({0, y}))];
        const int8_t* in_column = &runs.in_column[static_cast<size_t>(Colors::slot({0, y}))];
        if (any_in_row(in_row)) {
            for (int x = 0; x < WIDTH; ++x)
                if (in_row[x]) matched.push_back({x, y});
        }
        if (any_in_row(in_column)) {
            // A cell in both kinds of run was listed by the row pass. With a row run at (2,5) to
            // (4,5) and a column run at (2,5) to (2,7), the result is (2,5), (3,5), (4,5), (2,6),
            // (2,7).
            for (int x = 0; x < WIDTH; ++x)
                if (in_column[x] && !in_row[x]) column_only[x][column_count[x]++] = static_cast<int8_t>(y);
        }
    }
    for (int x = 0; x < WIDTH; ++x)
        for (int k = 0; k < column_count[x]; ++k) matched.push_back({x, column_only[x][k]});
}

bool Board::has_match() const { return any_run(match_colors()); }

void Board::_reset_tables() {
    // Covers the tables beside the grid. The codes themselves are replaced by setup_round, which
    // deals or loads them next.
    ice.fill(0);
    cube_layers.fill(0);
    clearers.fill(NO_CLEARER);
    cookies = CookieBlocks{};
    cookie_anchor.fill(-1);
    _cookie_layers_authored.fill(0);
}

void Board::setup_round(const RoundSetup& round) {
    const std::vector<Row>& start_grid = round.start_grid;
    // Set before any dealing, since each random cat is drawn from color_count suits.
    color_count = std::clamp(round.color_count, 1, COLORS);
    _reset_tables();
    // Stored after the reset, which would wipe them, and before the tokens are decoded, since
    // _decode_cookie reads them.
    for (const auto& [anchor, layers] : round.cookie_layers)
        if (in_bounds(anchor)) _cookie_layers_authored[index(anchor)] = layers;
    if (start_grid.empty()) {
        init_board();
    } else if (start_grid.size() != HEIGHT) {
        RulesLog::error("Board.setup_round: start grid has %d rows, dealing at random",
                        static_cast<int>(start_grid.size()));
        init_board();
    } else {
        load_grid(start_grid);
        _decode_tokens(round.cat_suit);
    }
    // Obstacles come last because they need the finished grid to find free cells. Ice goes first,
    // and the cubes then avoid it.
    _scatter(round.ice_count, false);
    _scatter(round.cube_count, true);
}

void Board::_decode_tokens(int cat_suit) {
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            int code = grid[y][x];
            int i = index({x, y});
            // A cat_suit within the round's colours is used for every token; any other value, such
            // as -1, means a random suit. The pick can trust the cells to the left and above, as
            // they are decoded already.
            auto token_cat = [&] {
                return (cat_suit >= 0 && cat_suit < color_count) ? cat_suit : _pick_no_match({x, y});
            };
            switch (code) {
                case GRID_ANY: grid[y][x] = token_cat(); break;
                case GRID_ICE:
                    grid[y][x] = token_cat();
                    ice[i] = 1;
                    break;
                case GRID_FLOWER:
                    grid[y][x] = token_cat();
                    ice[i] = 2;
                    break;
                case GRID_CUBE: set_cube({x, y}, 1); break;
                case GRID_CUBE2: set_cube({x, y}, 2); break;
                case GRID_CUBE3: set_cube({x, y}, 3); break;
                case GRID_RAINBOW: grid[y][x] = RAINBOW; break;
                case GRID_NOD:
                    grid[y][x] = token_cat();
                    clearers[i] = NOD;
                    break;
                case GRID_SPARKLE:
                    grid[y][x] = token_cat();
                    clearers[i] = SPARKLE;
                    break;
                case GRID_EMPTY: grid[y][x] = EMPTY; break;
                // Decodes the whole block at its first token, so the loop later meets its other
                // three cells as COOKIE.
                case GRID_COOKIE: _decode_cookie({x, y}); break;
                // A cube given as a plain code has no level in the table yet, so it gets one.
                case CUBE: cube_layers[i] = std::max(cube_layers[i], 1); break;
                default:
                    // A COOKIE code is accepted only where a decoded block has claimed the cell; a
                    // bare one in the start grid is reported and becomes a cat.
                    if (!is_literal(code) && !(code == COOKIE && cookie_anchor[i] >= 0)) {
                        RulesLog::error("Board.setup_round: unknown code %d at (%d,%d) becomes a cat", code, x, y);
                        grid[y][x] = _pick_no_match({x, y});
                    }
                    break;
            }
        }
    }
}

void Board::_decode_cookie(Cell anchor) {
    const int x = anchor.x, y = anchor.y;
    // The bounds are tested first, which keeps the reads to the right and below on the board. In
    // board order the first token met is the block's top left cell.
    bool clean = x + 1 < WIDTH && y + 1 < HEIGHT && grid[y][x + 1] == GRID_COOKIE && grid[y + 1][x] == GRID_COOKIE &&
                 grid[y + 1][x + 1] == GRID_COOKIE;
    if (!clean) {
        RulesLog::error("cookie token at (%d,%d) is not a clean 2x2 GRID_COOKIE block", x, y);
        _at(anchor) = _pick_no_match(anchor);
        return;
    }
    int authored = _cookie_layers_authored[index(anchor)];
    // 0 means the round named no layer count for this anchor, and the block gets 3.
    set_cookie(anchor, authored > 0 ? authored : 3);
}

bool Board::_is_free_for_scatter(Cell c) const { return !is_ice(c) && !is_cube(c) && !is_void(c) && !is_cookie(c); }

void Board::_scatter(int count, bool cubes) {
    int placed = 0;
    // A draw that hits a taken cell uses up an attempt too, so the loop ends even on a full board,
    // possibly with fewer than count placed.
    for (int attempts = 0; placed < count && attempts < SCATTER_ATTEMPTS; ++attempts) {
        int x = _rng.randi_range(0, WIDTH - 1);
        int y = _rng.randi_range(0, HEIGHT - 1);
        if (!_is_free_for_scatter({x, y})) continue;
        if (cubes) set_cube({x, y}, 1);
        else set_ice({x, y}, ICE_LAYERS);
        ++placed;
    }
}

// [Obstacle setters]

void Board::set_ice(Cell pos, int layers) {
    if (!in_bounds(pos)) return;
    // Ice lies over the cell: its code and clearer stay. A count of 0 or less takes the ice away.
    ice[index(pos)] = std::max(layers, 0);
}

void Board::set_cube(Cell pos, int levels) {
    if (!in_bounds(pos)) return;
    _at(pos) = CUBE;
    cube_layers[index(pos)] = std::max(levels, 1);
    // The cube replaces the cat, so the cat's clearer has to go as well.
    clearers[index(pos)] = NO_CLEARER;
}

void Board::set_cookie(Cell anchor, int layers) {
    // All refusals, the overlap test below included, come before the first write, so a refused
    // block changes nothing. The anchor cannot be in the last column or row, since the block
    // reaches one cell further both ways.
    if (!in_bounds(anchor) || anchor.x + 1 >= WIDTH || anchor.y + 1 >= HEIGHT || cookies.count >= MAX_COOKIES) {
        RulesLog::error("Board.set_cookie: no room for a block at (%d,%d)", anchor.x, anchor.y);
        return;
    }
    for (Cell c : cookie_cells(anchor)) {
        if (is_cookie(c)) {
            RulesLog::error("Board.set_cookie: block at (%d,%d) overlaps another", anchor.x, anchor.y);
            return;
        }
    }
    layers = std::max(layers, 1);
    int a = index(anchor);
    cookies.layers[a] = layers;
    // order keeps the anchors as they were placed, while layers is looked up by the anchor's cell
    // index.
    cookies.order[cookies.count++] = static_cast<int8_t>(a);
    _cookie_layers_authored[a] = layers;
    for (Cell c : cookie_cells(anchor)) {
        _at(c) = COOKIE;
        clearers[index(c)] = NO_CLEARER;
        // Each of the four cells points to the anchor, so a hit on any of them finds the block.
        cookie_anchor[index(c)] = static_cast<int8_t>(a);
    }
}

void Board::set_clearer(Cell pos, int kind) {
    if (!in_bounds(pos) || !is_suit(_at(pos)) || (kind != NOD && kind != SHAKE && kind != SPARKLE)) {
        RulesLog::error("Board.set_clearer: kind %d cannot stand at (%d,%d)", kind, pos.x, pos.y);
        return;
    }
    clearers[index(pos)] = kind;
}

void Board::set_line_clear(Cell pos, int kind, int suit) {
    if (!in_bounds(pos)) return;
    // The suit is written first because set_clearer accepts a cell only if it holds a cat.
    _at(pos) = suit;
    set_clearer(pos, kind);
}

void Board::set_sparkle(Cell pos, int suit) { set_line_clear(pos, SPARKLE, suit); }

void Board::clear_specials(const std::vector<Cell>& cells) {
    for (Cell c : cells) {
        if (!in_bounds(c)) continue;
        clearers[index(c)] = NO_CLEARER;
        // A rainbow has no suit to fall back on, so it becomes suit 0; other cats keep theirs.
        if (_at(c) == RAINBOW) _at(c) = 0;
    }
}

// [Cell queries]

int Board::cookie_layers_initial(Cell anchor) const {
    if (!in_bounds(anchor)) return 0;
    int authored = _cookie_layers_authored[index(anchor)];
    // The authored count does not shrink as layers are lost, so it still tells the starting height
    // of a damaged block.
    return authored > 0 ? authored : cookie_layers(anchor);
}

// [Counters]

namespace {

// How many of the CELLS values satisfy `keep`, four at a time: the counters run on every
// wave. `keep` takes an int or a Quad (answering a mask of -1 lanes).
template <typename Keep>
int count_where(const int* values, Keep keep) {
    Quad n{};
    int k = 0;
    for (; k + 4 <= Board::CELLS; k += 4) {
        Quad v;
        std::memcpy(&v, values + k, sizeof v);
        // A true lane is -1, so subtracting the mask adds one to that lane's count. The four lanes
        // are summed after the loop, and the cell left over from 81 is counted alone.
        n -= keep(v);
    }
    int total = n[0] + n[1] + n[2] + n[3];
    for (; k < Board::CELLS; ++k) total += keep(values[k]) ? 1 : 0;
    return total;
}

}  // namespace

int Board::ice_remaining() const {
    // Counts iced cells, not layers: one cell with two layers gives 1.
    return count_where(ice.data(), [](auto layers) { return layers > 0; });
}

int Board::cube_remaining() const {
    return count_where(_codes(), [](auto code) { return code == CUBE; });
}

int Board::cookie_remaining() const {
    int n = 0;
    // Adds up layers, not blocks: two cookies with 3 and 2 layers left give 5.
    for (int k = 0; k < cookies.count; ++k) n += cookies.layers[cookies.order[k]];
    return n;
}

int Board::count_line_clearers() const {
    return count_where(clearers.data(), [](auto kind) { return (kind == NOD) | (kind == SHAKE); });
}

int Board::count_sparkles() const {
    return count_where(clearers.data(), [](auto kind) { return kind == SPARKLE; });
}

std::pair<int, int> Board::count_clearer_kinds() const {
    Quad lines{}, sparkles{};
    int k = 0;
    for (; k + 4 <= CELLS; k += 4) {
        Quad kind;
        std::memcpy(&kind, &clearers[static_cast<size_t>(k)], sizeof kind);
        // Both kinds are counted in one pass over the table, lines and sparkles each in their own
        // register.
        lines -= (kind == NOD) | (kind == SHAKE);
        sparkles -= kind == SPARKLE;
    }
    std::pair<int, int> out{lines[0] + lines[1] + lines[2] + lines[3],
                            sparkles[0] + sparkles[1] + sparkles[2] + sparkles[3]};
    for (; k < CELLS; ++k) {
        int kind = clearers[static_cast<size_t>(k)];
        out.first += kind == NOD || kind == SHAKE;
        out.second += kind == SPARKLE;
    }
    return out;
}

int Board::count_rainbows() const {
    return count_where(_codes(), [](auto code) { return code == RAINBOW; });
}

bool Board::has_rainbow() const { return count_rainbows() > 0; }

// [Blast geometry]

template <typename Keep>
std::vector<Cell> Board::_line_cells(bool column, int line, Keep keep) const {
    std::vector<Cell> out;
    _add_line_cells(column, line, keep, out);
    return out;
}

template <typename Keep>
void Board::_add_line_cells(bool column, int line, Keep keep, std::vector<Cell>& out) const {
    // A line off the board adds nothing. Cells are appended, so what out held before stays.
    if (line < 0 || line >= 9) return;
    for (int k = 0; k < 9; ++k) {
        Cell c = column ? Cell{line, k} : Cell{k, line};
        if (keep(c)) out.push_back(c);
    }
}

template <typename Keep>
std::vector<Cell> Board::_diamond(Cell center, int radius, Keep keep) const {
    std::vector<Cell> out;
    if (!in_bounds(center)) return out;
    // Keeps center plus or minus radius from overflowing. The farthest two cells are 16 steps
    // apart, so a limit of 18 still covers the whole board.
    radius = std::min(radius, WIDTH + HEIGHT);
    for (int y = std::max(center.y - radius, 0); y <= std::min(center.y + radius, HEIGHT - 1); ++y) {
        // The row narrows by one on each side per step from the centre. Radius 2 around (4,4)
        // takes columns 2 to 6 in row 4, 3 to 5 in rows 3 and 5, and 4 alone in rows 2 and 6: 13
        // cells.
        int span = radius - std::abs(y - center.y);
        for (int x = std::max(center.x - span, 0); x <= std::min(center.x + span, WIDTH - 1); ++x)
            if (keep(Cell{x, y})) out.push_back({x, y});
    }
    return out;
}

namespace {
// A cell a blast clears: on the board, not void, not a cube, not a cookie cell.
struct BlastCell {
    const Board& board;
    bool operator()(Cell c) const {
        // Ice is not looked at, so iced cells pass, and so do empty ones.
        int code = board.grid[c.y][c.x];
        return code != Board::VOID && code != Board::CUBE && code != Board::COOKIE;
    }
};
}  // namespace

std::vector<Cell> Board::column_cells(int x) const { return _line_cells(true, x, BlastCell{*this}); }
std::vector<Cell> Board::row_cells(int y) const { return _line_cells(false, y, BlastCell{*this}); }
void Board::column_cells(int x, std::vector<Cell>& out) const { _add_line_cells(true, x, BlastCell{*this}, out); }
void Board::row_cells(int y, std::vector<Cell>& out) const { _add_line_cells(false, y, BlastCell{*this}, out); }

std::vector<Cell> Board::diamond_cells(Cell center, int radius) const {
    return _diamond(center, radius, BlastCell{*this});
}

std::vector<Cell> Board::cubes_in_column(int x) const {
    return _line_cells(true, x, [this](Cell c) { return is_cube(c); });
}
std::vector<Cell> Board::cubes_in_row(int y) const {
    return _line_cells(false, y, [this](Cell c) { return is_cube(c); });
}
std::vector<Cell> Board::ice_in_column(int x) const {
    return _line_cells(true, x, [this](Cell c) { return is_ice(c); });
}
std::vector<Cell> Board::ice_in_row(int y) const {
    return _line_cells(false, y, [this](Cell c) { return is_ice(c); });
}
std::vector<Cell> Board::cubes_in_diamond(Cell center, int radius) const {
    return _diamond(center, radius, [this](Cell c) { return is_cube(c); });
}
std::vector<Cell> Board::ice_in_diamond(Cell center, int radius) const {
    return _diamond(center, radius, [this](Cell c) { return is_ice(c); });
}

std::vector<Cell> Board::_cookies_where(bool (*covers)(Cell anchor, int line), int line) const {
    std::vector<Cell> out;
    if (line < 0 || line >= 9) return out;
    for (int k = 0; k < cookies.count; ++k) {
        Cell anchor = cell_at(cookies.order[k]);
        // Tested once per block, so a cookie with two cells in the line is listed once, by its
        // anchor.
        if (covers(anchor, line)) out.push_back(anchor);
    }
    return out;
}

std::vector<Cell> Board::cookies_in_column(int x) const { return _cookies_where(covers_column, x); }
std::vector<Cell> Board::cookies_in_row(int y) const { return _cookies_where(covers_row, y); }

std::vector<Cell> Board::cookies_in_diamond(Cell center, int radius) const {
    std::vector<Cell> out;
    if (!in_bounds(center)) return out;
    for (int k = 0; k < cookies.count; ++k) {
        Cell anchor = cell_at(cookies.order[k]);
        for (Cell c : cookie_cells(anchor)) {
            // One cell within reach is enough. With centre (4,4) and radius 1, the block at (2,3)
            // counts through its cell (3,4), though its anchor is 3 steps away; the break then
            // keeps it from being listed twice.
            if (std::abs(c.x - center.x) + std::abs(c.y - center.y) <= radius) {
                out.push_back(anchor);
                break;
            }
        }
    }
    return out;
}

// [Layer loss]

void Board::_lose_ice_layer(Cell c, IceHits& out) {
    int& layers = ice[index(c)];
    layers -= 1;
    // Every hit goes into broken, and then into cleared or peeled. Two layers hit twice give two
    // entries in broken, one in peeled and one in cleared. The caller must have checked that the
    // cell has ice.
    out.broken.push_back(c);
    if (layers <= 0) {
        layers = 0;
        out.cleared.push_back(c);
        ++out.count;
    } else {
        out.peeled.push_back(c);
    }
}

void Board::_lose_cube_level(Cell c, LayerHits& out) {
    int& levels = cube_layers[index(c)];
    // A cube code whose table entry is 0, as set_cell can leave it, counts as one level and goes
    // at the first hit.
    levels = std::max(levels, 1) - 1;
    if (levels == 0) {
        _at(c) = EMPTY;
        out.cleared.push_back(c);
    } else {
        out.peeled.push_back(c);
    }
}

void Board::_remove_cookie(Cell anchor) {
    int a = index(anchor);
    cookies.layers[a] = 0;
    int w = 0;
    // Closes the gap in place, which keeps the other cookies in the order they were placed.
    for (int k = 0; k < cookies.count; ++k)
        if (cookies.order[k] != a) cookies.order[w++] = cookies.order[k];
    cookies.count = w;
    for (Cell c : cookie_cells(anchor)) {
        _at(c) = EMPTY;
        cookie_anchor[index(c)] = -1;
    }
}

void Board::_lose_cookie_layer(Cell anchor, LayerHits& out) {
    int& layers = cookies.layers[index(anchor)];
    layers = std::max(layers, 1) - 1;
    if (layers == 0) {
        // Frees all four cells at once; until the last layer goes, the block keeps its place on
        // the grid.
        _remove_cookie(anchor);
        out.cleared.push_back(anchor);
    } else {
        out.peeled.push_back(anchor);
    }
}

// The forms that return a result start from an empty one. Those that take out append to it, so
// hits of several calls can be gathered together.
Board::IceHits Board::peel_ice(const std::vector<Cell>& cells) {
    IceHits out;
    peel_ice(cells, out);
    return out;
}

Board::LayerHits Board::peel_cubes(const std::vector<Cell>& cells) {
    LayerHits out;
    peel_cubes(cells, out);
    return out;
}

Board::LayerHits Board::peel_cookies(const std::vector<Cell>& anchors) {
    LayerHits out;
    peel_cookies(anchors, out);
    return out;
}

Board::IceHits Board::break_ice_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude) {
    IceHits out;
    break_ice_adjacent_to(cleared_cells, exclude, out);
    return out;
}

Board::LayerHits Board::break_cubes_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude) {
    LayerHits out;
    break_cubes_adjacent_to(cleared_cells, exclude, out);
    return out;
}

Board::LayerHits Board::break_cookies_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude) {
    LayerHits out;
    break_cookies_adjacent_to(cleared_cells, exclude, out);
    return out;
}

// The ice is checked again for each entry, so a cell listed twice loses two layers.
void Board::peel_ice(const std::vector<Cell>& cells, IceHits& out) {
    for (Cell c : cells)
        if (is_ice(c)) _lose_ice_layer(c, out);
}

void Board::peel_cubes(const std::vector<Cell>& cells, LayerHits& out) {
    for (Cell c : cells)
        if (is_cube(c)) _lose_cube_level(c, out);
}

// Takes anchors: another cell of the block is passed over.
void Board::peel_cookies(const std::vector<Cell>& anchors, LayerHits& out) {
    for (Cell a : anchors)
        if (is_cookie_anchor(a)) _lose_cookie_layer(a, out);
}

template <typename IsSource, typename TargetOf>
Board::Targets Board::_adjacent_targets(const std::vector<Cell>& cleared_cells, const CellSet& exclude,
                                        IsSource is_source, TargetOf target_of) const {
    // Targets are gathered before any layer is lost, so a cube or block removed by this call
    // cannot act as a source within it.
    Targets targets;
    CellSet found;
    for (Cell s : cleared_cells) {
        if (!in_bounds(s)) continue;
        int i = index(s);
        if (!is_source(i)) continue;
        // The neighbours by index, right, left, down, up, those off the board left out.
        const int around[4] = {s.x + 1 < WIDTH ? i + 1 : -1, s.x > 0 ? i - 1 : -1, s.y + 1 < HEIGHT ? i + WIDTH : -1,
                               s.y > 0 ? i - WIDTH : -1};
        for (int n : around) {
            if (n < 0) continue;
            // For a cookie this turns the neighbour into its block's anchor, so exclude must hold
            // anchors to spare a block.
            int t = target_of(n);  // index of the target, -1 when n is none
            if (t < 0 || exclude.contains(cell_at(t))) continue;
            // A target is hit once per call, however many cleared cells touch it: a cube between
            // two of them loses one level.
            if (found.insert(cell_at(t))) targets.index[static_cast<size_t>(targets.count++)] = static_cast<int8_t>(t);
        }
    }
    return targets;
}

void Board::break_ice_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude, IceHits& out) {
    // A cleared cell that still has ice on it does not pass the hit on to its neighbours.
    Targets targets = _adjacent_targets(
        cleared_cells, exclude, [this](int s) { return ice[static_cast<size_t>(s)] == 0; },
        [this](int n) { return ice[static_cast<size_t>(n)] > 0 ? n : -1; });
    for (int k = 0; k < targets.count; ++k)
        if (is_ice(targets.cell(k))) _lose_ice_layer(targets.cell(k), out);
}

void Board::break_cubes_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude, LayerHits& out) {
    const int* codes = _codes();
    // A cube in the cleared list is no source, so cubes do not break one another through this
    // call.
    Targets targets = _adjacent_targets(
        cleared_cells, exclude, [&](int s) { return ice[static_cast<size_t>(s)] == 0 && codes[s] != CUBE; },
        [&](int n) { return codes[n] == CUBE ? n : -1; });
    for (int k = 0; k < targets.count; ++k)
        if (is_cube(targets.cell(k))) _lose_cube_level(targets.cell(k), out);
}

void Board::break_cookies_adjacent_to(const std::vector<Cell>& cleared_cells, const CellSet& exclude, LayerHits& out) {
    const int* codes = _codes();
    // Two cells of one block next to cleared cells lead to the same anchor, so the block loses a
    // single layer.
    Targets targets = _adjacent_targets(
        cleared_cells, exclude,
        [&](int s) { return ice[static_cast<size_t>(s)] == 0 && codes[s] != CUBE && codes[s] != COOKIE; },
        [&](int n) { return codes[n] == COOKIE ? static_cast<int>(cookie_anchor[static_cast<size_t>(n)]) : -1; });
    for (int k = 0; k < targets.count; ++k)
        if (is_cookie_anchor(targets.cell(k))) _lose_cookie_layer(targets.cell(k), out);
}
