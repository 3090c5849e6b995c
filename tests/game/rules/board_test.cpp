/*
 * Pins down how Board finds runs, swaps, falls, refills, deals and sets up rounds. Most tests
 * write a small position as text rows through the fixture, or as grid tokens for setup_round, act
 * on it once or twice, and compare cells, counts or whole records. Cells are written as (x, y),
 * while grid is indexed [y][x]. Tests that depend on random draws build a second generator from
 * the board's seed and step it in parallel, so a change in the number or order of draws fails even
 * where the visible board happens to agree.
 */
#include "scripts/rules/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "engine/base/log.h"
#include "tests/game/rules/board_fixture.h"
#include "tests/support/board_peer.h"

namespace {

// Gives nine full rows of one code, so a test overwrites just the cells it cares about and leaves
// a uniform background. Filled with VOID it makes a board with no room; filled with GRID_ANY it
// leaves each cell for setup to deal.
std::vector<Board::Row> rows_of(int token) {
    std::vector<Board::Row> rows(9);
    for (auto& r : rows) r.fill(token);
    return rows;
}

}  // namespace

TEST(BoardMatching, RunsTable) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Cell> iced;
        size_t matched;
    };
    // The cross is a row run (2..4, 4) and a column run (3, 2..4) sharing (3, 4), so 3 + 3 - 1 = 5
    // cells; the 1s at its ends stop the runs from growing. With ice at (3, 4) the five 0s split
    // into two pairs and match nothing, while ice at the head (1, 4) leaves (2..4, 4), still a run
    // of three.
    const Case cases[] = {
        {"stripes", stripes(), {}, 0},
        {"three in a row", stripes_with({{4, "**000****"}}), {}, 3},
        {"four in a row", stripes_with({{4, "*0000****"}}), {}, 4},
        {"cross", stripes_with({{1, "***1*****"}, {2, "***0*****"}, {3, "***0*****"}, {4, "*10001***"}}), {}, 5},
        {"rainbow between pairs", stripes_with({{4, "*00R00***"}}), {}, 0},
        {"cube between pairs", stripes_with({{4, "*00C00***"}}), {}, 0},
        {"void between pairs", stripes_with({{4, "*00V00***"}}), {}, 0},
        {"ice between pairs", stripes_with({{4, "*00000***"}}), {{3, 4}}, 0},
        {"leading iced cat", stripes_with({{4, "*0000****"}}), {{1, 4}}, 3},
    };
    for (const Case& c : cases) {
        auto board = make_board(c.rows);
        for (Cell i : c.iced) board->set_ice(i, 1);
        auto matched = board->find_matches();
        EXPECT_EQ(matched.size(), c.matched) << c.name;
        EXPECT_EQ(board->has_match(), c.matched > 0) << c.name;
        // An iced cell must not be reported itself either. The total alone would not show this,
        // since a wrong cell could stand in for a missing one.
        for (Cell i : c.iced) EXPECT_EQ(std::count(matched.begin(), matched.end(), i), 0) << c.name;
    }
}

TEST(BoardMatching, CookieBreaksARun) {
    auto board = make_board(stripes_with({{4, "*00**001*"}}));
    // The position is the anchor, the top left of a 2x2 block, so this covers (3, 4), (4, 4), (3,
    // 5) and (4, 5). In row 4 that parts the 0s at x = 1, 2 from those at x = 5, 6.
    board->set_cookie({3, 4}, 3);
    board->grid[4][5] = 0;  // 0 0 K K 0 0: a cookie between two pairs
    EXPECT_TRUE(board->find_matches().empty());
}

TEST(BoardMatching, RowRunsFirstThenNewColumnCells) {
    auto board = make_board(stripes_with({{1, "***1*****"}, {2, "***0*****"}, {3, "***0*****"}, {4, "*10001***"}}));
    auto matched = board->find_matches();
    // The order is part of the contract: the row run from left to right, then the column run from
    // the top, without (3, 4), which the row run has already listed. Sorting the result or
    // collecting columns first would give the same set and still fail here.
    std::vector<Cell> expected = {{2, 4}, {3, 4}, {4, 4}, {3, 2}, {3, 3}};
    EXPECT_EQ(matched, expected);
}

// A line or sparkle kind is kept beside the suit, not in place of it. Three cats of suit 0 with
// three different kinds therefore still make one run of three.
TEST(BoardMatching, LineCatsMatchBySuit) {
    auto board = make_board(stripes_with({{4, "**000****"}}));
    board->set_clearer({2, 4}, Board::NOD);
    board->set_clearer({3, 4}, Board::SHAKE);
    board->set_clearer({4, 4}, Board::SPARKLE);
    EXPECT_EQ(board->find_matches().size(), 3u);
}

TEST(BoardSwap, MovesClearerKindsAndRestores) {
    auto board = make_board(stripes());
    board->set_clearer({1, 1}, Board::NOD);
    // A copy by value, so the later swaps on the original cannot reach it. Swapping the same two
    // cells twice must give back this state, kinds included; callers can then try a swap and undo
    // it.
    Board before = *board;
    board->swap({1, 1}, {2, 1});
    EXPECT_TRUE(board->is_nod({2, 1}));
    EXPECT_FALSE(board->is_special({1, 1}));
    board->swap({1, 1}, {2, 1});
    EXPECT_TRUE(same_board(*board, before));
}

TEST(BoardGravity, IceSplitsTheColumn) {
    auto board = make_board(stripes());
    board->set_ice({2, 3}, 1);
    // The ice at (2, 3) cuts column 2 into y = 0..2 and y = 4..8, and each part gets one hole.
    // Above, the cat at y = 0 drops to 1; below, those at 5 and 4 drop to 6 and 5. The new holes
    // are at y = 0 and y = 4, directly under the ice, because nothing falls past it.
    board->clear({{2, 1}, {2, 6}});
    int above0 = board->grid[0][2];
    int below5 = board->grid[5][2];
    auto falls = board->apply_gravity();
    EXPECT_EQ(board->grid[1][2], above0);
    EXPECT_EQ(board->grid[0][2], Board::EMPTY);
    EXPECT_EQ(board->grid[6][2], below5);
    EXPECT_EQ(board->grid[4][2], Board::EMPTY);
    for (const auto& f : falls) {
        EXPECT_EQ(f.from.x, 2);
        EXPECT_EQ(f.to.x, 2);
        EXPECT_GT(f.to.y, f.from.y);
        EXPECT_FALSE(f.from.y < 3 && f.to.y > 3) << "crossed the ice";
    }
    // Segments bottom first; bottom to top inside each.
    std::vector<StepRecord::Fall> expected = {{{2, 5}, {2, 6}}, {{2, 4}, {2, 5}}, {{2, 0}, {2, 1}}};
    EXPECT_EQ(falls, expected);
}

TEST(BoardGravity, WallsHoldCatsAbove) {
    for (char wall : {'C', 'V'}) {
        // The hole at (4, 6) lies right under the wall at (4, 5). The cat at (4, 4) must stay
        // where it is, and the hole must stay open although there are cats higher up in the
        // column.
        auto board = make_board(stripes_with({{5, std::string("****") + wall + "****"}, {6, "****.****"}}));
        int above = board->grid[4][4];
        board->apply_gravity();
        EXPECT_EQ(board->grid[4][4], above) << wall;
        EXPECT_EQ(board->grid[6][4], Board::EMPTY) << wall;
    }
    auto board = make_board(stripes_with({{7, "****.****"}}));
    // The cookie covers y = 5 and 6 in columns 4 and 5, just above the hole at (4, 7). It is a
    // wall like the others: it does not fall into the hole and lets no cat through.
    board->set_cookie({4, 5}, 2);
    board->apply_gravity();
    EXPECT_EQ(board->grid[7][4], Board::EMPTY);
    EXPECT_TRUE(board->is_cookie({4, 6}));
}

TEST(BoardGravity, CarriesKindsAndDropsStrayOnes) {
    auto board = make_board(stripes());
    board->set_clearer({0, 2}, Board::SHAKE);
    board->clear({{0, 5}});
    // Written straight into the array because this state is meant to be inconsistent: the cell was
    // emptied a line earlier. The cat from (0, 4) lands here and must not inherit the kind. The
    // shake moves from y = 2 to y = 3 with its cat, which leaves one line cat in total.
    board->clearers[Board::index({0, 5})] = Board::NOD;  // a stray kind on an empty cell
    board->apply_gravity();
    EXPECT_TRUE(board->is_shake({0, 3}));
    EXPECT_EQ(board->count_line_clearers(), 1);
    EXPECT_EQ(board->clearers[Board::index({0, 0})], Board::NO_CLEARER);
}

TEST(BoardRefill, FillsEveryEmptyPlayableCell) {
    auto board = make_board(stripes_with({{0, "..V.C...."}, {3, "...C....."}, {4, "...V....."}}));
    auto spawns = board->refill();
    // Row 0 has seven empty cells beside its void and cube, and rows 3 and 4 have eight each: 7 +
    // 8 + 8 = 23. In this default mode cells below a wall are filled too.
    EXPECT_EQ(spawns.size(), 23u);
    for (const auto& s : spawns) {
        EXPECT_TRUE(Board::is_suit(board->get_cell(s.pos)));
        EXPECT_EQ(board->get_cell(s.pos), s.color);
    }
    EXPECT_TRUE(board->is_void({2, 0}));
    EXPECT_TRUE(board->is_cube({4, 0}));
    EXPECT_EQ(board->cube_remaining(), 2);
}

TEST(BoardRefill, SpawnFromTopSkipsSealedCells) {
    auto board = make_board(stripes_with({{2, "****C****"}}));
    board->spawn_from_top = true;
    // The cube at (4, 2) seals the hole at (4, 5) from the top, while the hole at (4, 1) above it
    // stays open. With spawn_from_top, refill may fill the second and must leave the first.
    board->grid[5][4] = Board::EMPTY;
    board->grid[1][4] = Board::EMPTY;
    board->refill();
    EXPECT_EQ(board->grid[5][4], Board::EMPTY);
    EXPECT_NE(board->grid[1][4], Board::EMPTY);
    // Once the cube is gone the cell is reachable again.
    board->peel_cubes({{4, 2}});
    // Gravity has to run between the peel and the refill. It brings the cats above down into the
    // holes at y = 5 and y = 2, which moves the free space to the top of the column where new cats
    // enter.
    board->apply_gravity();
    board->refill();
    EXPECT_NE(board->grid[5][4], Board::EMPTY);
}

// Each refilled cell costs one draw of the board's generator, in board order; with
// spawn_from_top a sealed cell is skipped and costs none, so replays from a seed stay exact.
TEST(BoardRefill, DrawsOnePerFilledCellInBoardOrder) {
    for (bool from_top : {false, true}) {
        auto board = make_board(stripes_with({{2, "****C****"}}), 11);
        board->color_count = 3;
        board->spawn_from_top = from_top;
        board->set_ice({6, 3}, 1);
        // Listed row by row, the order in which refill draws. The cube at (4, 2) seals (4, 5) and
        // the ice at (6, 3) seals (6, 6), so from the top just (1, 0) and (7, 8) are filled, for
        // two draws instead of four. (7, 8) counts as reachable even though cats stand above it.
        const std::vector<Cell> empty = {{1, 0}, {4, 5}, {6, 6}, {7, 8}};
        for (Cell c : empty) board->grid[c.y][c.x] = Board::EMPTY;
        const std::vector<Cell> filled = from_top ? std::vector<Cell>{{1, 0}, {7, 8}} : empty;
        Rng mirror(11);
        std::vector<StepRecord::Spawn> expected;
        for (Cell c : filled) expected.push_back({c, mirror.randi_range(0, 2)});
        EXPECT_EQ(board->refill(), expected) << from_top;
        // Comparing the next raw value shows that both generators stand at the same point. A
        // surplus draw inside refill would leave the spawns equal and show up only here.
        EXPECT_EQ(BoardPeer::rng(*board).next_u32(), mirror.next_u32()) << from_top;
    }
}

TEST(BoardDeal, NoMatchAndPaletteOverSeeds) {
    for (int colors : {2, 3, 5}) {
        // Collected over all forty seeds, since one deal need not contain each suit. With as many
        // distinct codes as colours and a largest code of colors - 1, no code outside the palette
        // can slip in without a suit going missing.
        std::set<int> seen;
        for (uint64_t seed = 0; seed < 40; ++seed) {
            Board board(seed);
            board.setup_round({.color_count = colors});
            for (const auto& row : board.grid)
                for (int code : row) seen.insert(code);
            // The promise of a deal without matches is tested from three suits up; with two, just
            // the palette is checked.
            if (colors >= 3) {
                EXPECT_FALSE(board.has_match()) << colors << " " << seed;
            }
        }
        EXPECT_EQ(static_cast<int>(seen.size()), colors);
        EXPECT_EQ(*seen.rbegin(), colors - 1);
    }
}

TEST(BoardDeal, SameSeedSameBoards) {
    Board a(77), b(77), c(78);
    for (Board* board : {&a, &b, &c}) {
        board->setup_round({.ice_count = 8, .cube_count = 3});
        // Setup does not reseed the generator. The second deal depends on how many draws the first
        // one made, so a single extra draw in round one would part a saved seed from its boards.
        board->setup_round({.ice_count = 5});  // the sequence runs on from round to round
    }
    EXPECT_TRUE(same_board(a, b));
    EXPECT_FALSE(same_board(a, c));
}

TEST(BoardDeal, ColorCountIsClamped) {
    Board board(3);
    board.setup_round({.color_count = 9});
    EXPECT_EQ(board.color_count, 5);
    board.setup_round({.color_count = 0});
    EXPECT_EQ(board.color_count, 1);
}

TEST(BoardSetup, ScatterPlacesIceAndCubesApart) {
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Board board(seed);
        board.setup_round({.ice_count = 8, .cube_count = 6});
        // Exact counts show that a failed attempt is retried and not counted as placed. The loop
        // below then checks that no cell carries both obstacles and that ice starts at ICE_LAYERS
        // and cubes at level 1.
        EXPECT_EQ(board.ice_remaining(), 8);
        EXPECT_EQ(board.cube_remaining(), 6);
        for (int i = 0; i < Board::CELLS; ++i) {
            Cell c = Board::cell_at(i);
            EXPECT_FALSE(board.is_ice(c) && board.is_cube(c));
            EXPECT_EQ(board.ice_layers(c), board.is_ice(c) ? Board::ICE_LAYERS : 0);
            EXPECT_EQ(board.cube_level(c), board.is_cube(c) ? 1 : 0);
        }
        EXPECT_FALSE(board.has_match());
    }
}

TEST(BoardSetup, ScatterStopsWhenNoRoom) {
    Board board(5);
    auto grid = rows_of(Board::VOID);
    grid[0][0] = Board::GRID_ANY;
    grid[0][1] = Board::GRID_ANY;
    // Twenty obstacles are asked for and two cells can take one. The scatter has to give up after
    // its bounded attempts instead of looping, and the sum is tested because either kind may take
    // the cells.
    board.setup_round({.ice_count = 10, .cube_count = 10, .start_grid = grid});
    EXPECT_EQ(board.ice_remaining() + board.cube_remaining(), 2);
}

// The scatter draws x then y for every attempt, placed or not, at most 324 attempts for the
// ice and a fresh 324 for the cubes; a literal start grid costs no draw.
TEST(BoardSetup, ScatterDrawsTwicePerAttempt) {
    struct Case {
        int ice, cubes;
    };
    // The grid below has two playable rows, 18 cells. 17 ice nearly fills them, so many attempts
    // hit taken cells; 40 and 40 cannot be met, so the attempt limit ends the loop; 0 ice checks
    // that an unwanted kind draws nothing.
    const Case cases[] = {{3, 2}, {0, 4}, {17, 0}, {40, 40}};
    auto grid = rows_of(Board::VOID);
    for (int x = 0; x < Board::WIDTH; ++x) {
        // Literal suits shifted by two between the rows, 0 1 2 3 4 0.. over 2 3 4 0 1 2.., contain
        // no run. The setup under test therefore starts from the same cats as the board filled by
        // load_grid.
        grid[0][x] = x % 5;
        grid[1][x] = (x + 2) % 5;
    }
    auto free_cell = [](const Board& b, Cell c) {
        return !b.is_ice(c) && !b.is_cube(c) && !b.is_void(c) && !b.is_cookie(c);
    };
    for (const Case& c : cases) {
        Board board(21), expected(21);
        board.setup_round({.ice_count = c.ice, .cube_count = c.cubes, .start_grid = grid});
        expected.load_grid(grid);
        Rng mirror(21);
        for (int kind = 0; kind < 2; ++kind) {
            const int wanted = kind == 0 ? c.ice : c.cubes;
            // A model of the scatter that must stay in step with the real one: ice first, then
            // cubes, each with its own counter of CELLS * 4 = 324 attempts.
            for (int placed = 0, attempts = 0; placed < wanted && attempts < Board::CELLS * 4; ++attempts) {
                // x is drawn in its own statement ahead of y. Swapping the two would use as many
                // draws but aim at other cells.
                const int x = mirror.randi_range(0, 8);
                const Cell cell{x, mirror.randi_range(0, 8)};
                // A taken cell still uses up its attempt and its two draws: continue goes through
                // the ++attempts of the loop header but skips ++placed.
                if (!free_cell(expected, cell)) continue;
                if (kind == 0) expected.set_ice(cell, Board::ICE_LAYERS);
                else expected.set_cube(cell, 1);
                ++placed;
            }
        }
        EXPECT_EQ(board.ice, expected.ice) << c.ice << " " << c.cubes;
        EXPECT_EQ(board.cube_layers, expected.cube_layers) << c.ice << " " << c.cubes;
        EXPECT_EQ(board.grid, expected.grid) << c.ice << " " << c.cubes;
        EXPECT_EQ(BoardPeer::rng(board).next_u32(), mirror.next_u32()) << c.ice << " " << c.cubes;
    }
}

TEST(BoardSetup, TokensDecode) {
    Board board(9);
    auto grid = rows_of(Board::GRID_ANY);
    // One token per column, in an order the checks below rely on. GRID_ICE and GRID_FLOWER give
    // ice of one and two layers, the three cube tokens give levels 1 to 3, and the cat under the
    // ice is still dealt from the palette of three, hence the test for a code below 3.
    grid[0] = {Board::GRID_ICE,     Board::GRID_FLOWER, Board::GRID_CUBE,    Board::GRID_CUBE2, Board::GRID_CUBE3,
               Board::GRID_RAINBOW, Board::GRID_NOD,    Board::GRID_SPARKLE, Board::GRID_EMPTY};
    grid[1][0] = Board::VOID;
    grid[1][1] = 4;
    board.setup_round({.start_grid = grid, .color_count = 3});
    EXPECT_EQ(board.ice_layers({0, 0}), 1);
    EXPECT_EQ(board.ice_layers({1, 0}), 2);
    EXPECT_LT(board.grid[0][0], 3);
    EXPECT_EQ(board.cube_level({2, 0}), 1);
    EXPECT_EQ(board.cube_level({3, 0}), 2);
    EXPECT_EQ(board.cube_level({4, 0}), 3);
    EXPECT_TRUE(board.is_rainbow({5, 0}));
    // Slot 5 is the cell (5, 0). A rainbow is a code in the grid, so it must not be paired with a
    // line or sparkle kind in clearers as well.
    EXPECT_FALSE(board.is_special({5, 0}) && board.clearers[5] != Board::NO_CLEARER);
    EXPECT_TRUE(board.is_nod({6, 0}));
    EXPECT_TRUE(board.is_sparkle({7, 0}));
    EXPECT_EQ(board.grid[0][8], Board::EMPTY);
    EXPECT_TRUE(board.is_void({0, 1}));
    EXPECT_EQ(board.grid[1][1], 4);  // literal suits stand as written
    for (int y = 2; y < 9; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_LT(board.grid[y][x], 3);
    EXPECT_TRUE(board.find_matches().empty());
    // The empty cell is filled by the first refill.
    EXPECT_EQ(board.refill().size(), 1u);
}

TEST(BoardSetup, CatSuitAppliesInsidePalette) {
    // cat_suit overrides the dealt suit when it lies inside the palette. Suit 3 of 5 fills all 81
    // cells and so gives matches on purpose; suit 4 with three colours, or -1, is ignored and the
    // ordinary deal without matches stands.
    for (auto [suit, colors, expect_all] :
         {std::tuple{3, 5, true}, std::tuple{4, 3, false}, std::tuple{-1, 5, false}}) {
        Board board(4);
        board.setup_round({.start_grid = rows_of(Board::GRID_ANY), .color_count = colors, .cat_suit = suit});
        int hits = 0;
        for (const auto& row : board.grid)
            for (int code : row) hits += code == suit;
        EXPECT_EQ(hits == 81, expect_all) << suit;
        EXPECT_EQ(board.has_match(), expect_all) << suit;
    }
}

TEST(BoardSetup, CookieBlocks) {
    Board board(2);
    auto grid = rows_of(Board::GRID_ANY);
    for (int y : {0, 1})
        for (int x = 0; x < 5; ++x) grid[y][x] = Board::GRID_COOKIE;  // a band: two blocks and a stray column
    grid[4][4] = grid[4][5] = grid[5][4] = grid[5][5] = Board::GRID_COOKIE;
    engine::LogCapture log;
    // Blocks start with 3 layers unless an entry for their anchor says otherwise, here 4 at (4,
    // 4). The band of five columns yields blocks at (0, 0) and (2, 0), so 3 + 3 + 4 = 10 layers
    // remain. The fifth column cannot form a 2x2 block: both its tokens are logged and become
    // ordinary cats.
    board.setup_round({.start_grid = grid, .cookie_layers = {{{4, 4}, 4}}});
    EXPECT_EQ(board.cookie_layers({0, 0}), 3);
    EXPECT_EQ(board.cookie_layers({2, 0}), 3);
    EXPECT_EQ(board.cookie_layers({4, 4}), 4);
    EXPECT_EQ(board.cookie_layers_initial({4, 4}), 4);
    EXPECT_EQ(board.cookie_anchor_of({5, 5}), (Cell{4, 4}));
    EXPECT_EQ(board.cookie_remaining(), 10);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cookie token at (4,0) is not a clean 2x2 GRID_COOKIE block"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cookie token at (4,1)"));
    EXPECT_TRUE(Board::is_suit(board.grid[0][4]));
    EXPECT_TRUE(Board::is_suit(board.grid[1][4]));
    // A row query names each cookie once by its anchor, not once for each cell it covers.
    EXPECT_EQ(board.cookies_in_row(0), (std::vector<Cell>{{0, 0}, {2, 0}}));
}

TEST(BoardSetup, MalformedStartGridsFallBack) {
    Board board(2);
    engine::LogCapture log;
    // A grid with the wrong number of rows is logged and dropped as a whole, and a normal board is
    // dealt in its place.
    board.setup_round({.start_grid = std::vector<Board::Row>(4, Board::Row{})});
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "start grid has 4 rows"));
    EXPECT_FALSE(board.has_match());
    auto grid = rows_of(Board::GRID_ANY);
    grid[3][3] = 99;
    // COOKIE is the code of a cell already covered by a block, whereas start grids ask for one
    // with GRID_COOKIE. Like the unknown 99, it falls back to a cat and so cannot leave a covered
    // cell without a block.
    grid[3][4] = Board::COOKIE;
    board.setup_round({.start_grid = grid});
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "unknown code 99 at (3,3)"));
    EXPECT_TRUE(Board::is_suit(board.grid[3][3]));
    EXPECT_TRUE(Board::is_suit(board.grid[3][4]));
}

TEST(BoardClear, LeavesWallsAlone) {
    auto board = make_board(stripes_with({{0, "CV*******"}}));
    board->set_cookie({4, 4}, 2);
    board->set_ice({2, 0}, 1);
    board->set_clearer({2, 0}, Board::NOD);
    board->set_clearer({3, 0}, Board::SHAKE);
    Board before = *board;
    // Mixes cells that clear must refuse with one it must empty. The cube, the void, the iced nod
    // and both cookie cells, anchor (4, 4) and far corner (5, 5), stay as they are. The uncovered
    // shake at (3, 0) goes, and its kind goes with it, so nothing stray is left on the empty cell.
    board->clear({{0, 0}, {1, 0}, {2, 0}, {4, 4}, {5, 5}, {3, 0}});
    EXPECT_TRUE(board->is_cube({0, 0}));
    EXPECT_TRUE(board->is_void({1, 0}));
    EXPECT_EQ(board->grid[0][2], before.grid[0][2]);
    EXPECT_TRUE(board->is_nod({2, 0}));
    EXPECT_EQ(board->cookie_layers({4, 4}), 2);
    EXPECT_TRUE(board->is_cookie({5, 5}));
    EXPECT_EQ(board->grid[0][3], Board::EMPTY);
    EXPECT_FALSE(board->is_special({3, 0}));
}

TEST(BoardRerollNoMatch, TouchesOnlyListedCells) {
    auto board = make_board(stripes());
    board->set_clearer({6, 6}, Board::NOD);
    Board before = *board;
    // (1, 1) is listed twice on purpose, so duplicates must be harmless. A reroll may change the
    // suit of (6, 6) but not its kind.
    board->reroll_no_match({{1, 1}, {6, 6}, {1, 1}});
    for (int i = 0; i < Board::CELLS; ++i) {
        Cell c = Board::cell_at(i);
        if (c == Cell{1, 1} || c == Cell{6, 6}) continue;
        EXPECT_EQ(board->grid[c.y][c.x], before.grid[c.y][c.x]);
    }
    EXPECT_TRUE(board->is_nod({6, 6}));
}

TEST(BoardBounds, OffBoardCellsAreNeverRead) {
    Board board(1);
    engine::LogCapture log;
    const Cell off[] = {{-1, 0}, {9, 0}, {0, -1}, {0, 9}, {100, -100}};
    for (Cell c : off) {
        // An off-board cell reads as VOID, yet its match colour is EMPTY and its layer counts are
        // 0. Scans that step over the edge therefore meet something that never matches and has
        // nothing to peel.
        EXPECT_EQ(board.get_cell(c), Board::VOID);
        EXPECT_EQ(BoardPeer::match_color(board, c), Board::EMPTY);
        EXPECT_TRUE(board.is_void(c));
        EXPECT_FALSE(board.is_ice(c) || board.is_cube(c) || board.is_cookie(c) || board.is_special(c));
        EXPECT_EQ(board.ice_layers(c) + board.cube_level(c) + board.cookie_layers(c), 0);
        EXPECT_EQ(board.cookie_anchor_of(c), Board::NO_CELL);
        board.set_cell(c, 3);
        board.swap(c, {0, 0});
        board.set_ice(c, 1);
        board.set_cube(c, 1);
        board.set_cookie(c, 1);
        board.clear({c});
        board.reroll_no_match({c});
        EXPECT_TRUE(board.peel_ice({c}).broken.empty());
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Board.set_cell: (-1,0) is off the board"));
    EXPECT_TRUE(board.column_cells(9).empty());
    // The largest int as radius must be clipped before it is added to a coordinate, or the sum
    // overflows. A centre off the board gives an empty result even when the radius would reach the
    // board, as 200 from x = -100 does.
    EXPECT_EQ(board.diamond_cells({4, 4}, std::numeric_limits<int>::max()).size(), 81u);
    EXPECT_TRUE(board.diamond_cells({-100, 4}, 200).empty());
    EXPECT_TRUE(board.cookies_in_diamond({-100, 4}, 200).empty());
    EXPECT_TRUE(board.cubes_in_row(-1).empty());
    EXPECT_TRUE(board.cookies_in_column(12).empty());
    EXPECT_EQ(Board::orthogonal({0, 0}).count, 2);
    Board::Neighbours around = Board::orthogonal({4, 4});
    std::vector<Cell> order(around.begin(), around.end());
    // Right, left, down, up. Hits on neighbouring obstacles are recorded in this order, so
    // changing it also reorders wave records.
    EXPECT_EQ(order, (std::vector<Cell>{{5, 4}, {3, 4}, {4, 5}, {4, 3}}));
}

// Boards of few suits with every kind of cell: cats, line and sparkle cats, ice, cubes,
// voids, cookie cells, rainbows and empty cells, at random.
Board mixed_board(uint64_t seed) {
    Board board(seed);
    // Separate from the board's own generator, so choosing the cells leaves that one untouched.
    Rng pick(seed);
    for (int y = 0; y < Board::HEIGHT; ++y) {
        for (int x = 0; x < Board::WIDTH; ++x) {
            // Of twenty equally likely rolls, 14 give a cat of suit 0 to 2, one each a cube, void,
            // rainbow and cookie cell, and two an empty cell. Few suits make runs frequent. Codes
            // go straight into the grid, so cookie cells here need not form 2x2 blocks.
            int roll = pick.randi_range(0, 19);
            int code = roll < 14    ? roll % 3
                       : roll == 14 ? Board::CUBE
                       : roll == 15 ? Board::VOID
                       : roll == 16 ? Board::RAINBOW
                       : roll == 17 ? Board::COOKIE
                                    : Board::EMPTY;
            board.grid[y][x] = code;
            if (roll < 14 && pick.randi_range(0, 5) == 0) board.set_ice({x, y}, 1);
            // A second, independent chance, so one cat may be iced and special at once. Rolls 0 to
            // 13 pair each suit with both parities, which lets either kind occur on any suit.
            if (roll < 14 && pick.randi_range(0, 6) == 0)
                board.clearers[Board::index({x, y})] = roll % 2 ? Board::SHAKE : Board::SPARKLE;
        }
    }
    return board;
}

TEST(BoardMatching, WholeBoardAnswersAgreeWithOneCellAtATime) {
    for (uint64_t seed = 0; seed < 200; ++seed) {
        Board board = mixed_board(seed);
        // Taken once, before the trial swaps below. The bulk answers describe this position, so
        // each swap has to be undone before the next comparison.
        Board::MatchColors colors = board.match_colors();
        for (int i = 0; i < Board::CELLS; ++i) {
            Cell c = Board::cell_at(i);
            ASSERT_EQ(colors[c], BoardPeer::match_color(board, c)) << seed;
            ASSERT_EQ(Board::run_through(colors, c), board.run_through(c)) << seed;
        }
        // Every right and lower pair of two cats, swapped and tested through both cells.
        Board::PairRuns right = Board::pair_runs(colors, 1);
        // STRIDE is the slot distance from a cell to the one below it, as 1 is to the one on its
        // right. A pair's answer is stored under its left or upper cell.
        Board::PairRuns down = Board::pair_runs(colors, Board::MatchColors::STRIDE);
        int runs = 0;
        for (int i = 0; i < Board::CELLS; ++i) {
            Cell a = Board::cell_at(i);
            for (Cell b : {Cell{a.x + 1, a.y}, Cell{a.x, a.y + 1}}) {
                if (!Board::in_bounds(b)) continue;
                // Read before the swap. Pairs with a wall, a hole or another cell without a suit
                // count as no run, even if moving the cat would make one.
                bool cats = BoardPeer::match_color(board, a) >= 0 && BoardPeer::match_color(board, b) >= 0;
                board.swap(a, b);
                // Both ends are tested because either cat may be the one that completes a run in
                // its new place.
                bool expected = cats && (board.run_through(a) || board.run_through(b));
                board.swap(a, b);
                bool got = (b.y == a.y ? right : down)[static_cast<size_t>(Board::MatchColors::slot(a))] != 0;
                ASSERT_EQ(got, expected) << seed << " (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ")";
                runs += got;
            }
        }
        EXPECT_EQ(Board::any_pair(right) || Board::any_pair(down), runs > 0) << seed;
        // Starts with stale cells to show that the overload taking a vector replaces its contents
        // and does not append to them.
        std::vector<Cell> reused = {{0, 0}, {1, 1}};
        board.find_matches(reused);
        EXPECT_EQ(reused, board.find_matches()) << seed;
        EXPECT_EQ(board.count_clearer_kinds(), std::make_pair(board.count_line_clearers(), board.count_sparkles()));
    }
}
