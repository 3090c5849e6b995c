/*
 * Checks how ice, cubes, cookies and special cats behave on a Board without a round around it. A
 * test draws a striped 9 by 9 board that holds no run, puts obstacles on it with rows or setters,
 * then compares what a call returns with what the board says afterwards. Cells are written x first
 * while the grid is indexed row first, so {2, 4} is grid[4][2]. Tests share no board, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "scripts/rules/board.h"
#include "tests/game/rules/board_fixture.h"

TEST(BoardIce, FrozenCatKeepsItsSuitUntilFreed) {
    // Row 4 holds suit 0 at x = 2, 3 and 4, a ready run until ice covers one end of it.
    auto board = make_board(stripes_with({{4, "**000****"}}));
    board->set_ice({2, 4}, 1);
    // Clearing an iced cell must leave its cat in place, and the ice must keep that cat out of the
    // run.
    board->clear({{2, 4}});
    EXPECT_EQ(board->grid[4][2], 0);
    EXPECT_FALSE(board->has_match());
    // (1,4) is the left neighbour of the ice. Losing the last layer frees the cat, so the three
    // zeros count as a run again.
    auto hits = board->break_ice_adjacent_to({{1, 4}});
    EXPECT_EQ(hits.count, 1);
    EXPECT_EQ(hits.broken, (std::vector<Cell>{{2, 4}}));
    EXPECT_EQ(hits.cleared, (std::vector<Cell>{{2, 4}}));
    EXPECT_TRUE(board->has_match());
}

// Ice loses at most one layer per call, however many sources touch it. Sources reach only the four
// direct neighbours, and not their own cell.
TEST(BoardIce, AdjacencyBreaksTable) {
    struct Case {
        const char* name;
        int layers;
        std::vector<Cell> sources;
        // Count follows ice that is gone, not layers: two layers hit from both sides give count 0,
        // one peeled cell and one layer left.
        int count;
        size_t broken, peeled;
        int layers_after;
    };
    // The ice stands at (4, 4).
    const Case cases[] = {
        {"one neighbour, one layer", 1, {{4, 5}}, 1, 1, 0, 0},
        {"two steps away", 1, {{4, 6}}, 0, 0, 0, 1},
        {"two neighbours, two layers", 2, {{3, 4}, {5, 4}}, 0, 1, 1, 1},
        {"the iced cell itself is no source", 1, {{4, 4}}, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto board = make_board(stripes());
        board->set_ice({4, 4}, c.layers);
        auto hits = board->break_ice_adjacent_to(c.sources);
        EXPECT_EQ(hits.count, c.count) << c.name;
        EXPECT_EQ(hits.broken.size(), c.broken) << c.name;
        EXPECT_EQ(hits.peeled.size(), c.peeled) << c.name;
        EXPECT_EQ(board->ice_layers({4, 4}), c.layers_after) << c.name;
    }
}

// peel_ice hits the named cells themselves, unlike the adjacency call. With two layers the first
// hit is reported as peeled with count 0, and the second as cleared with count 1.
TEST(BoardIce, TwoLayerIceHitTwice) {
    auto board = make_board(stripes());
    board->set_ice({4, 4}, 2);
    auto first = board->peel_ice({{4, 4}});
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(first.peeled, (std::vector<Cell>{{4, 4}}));
    auto second = board->peel_ice({{4, 4}});
    EXPECT_EQ(second.count, 1);
    EXPECT_EQ(second.cleared, (std::vector<Cell>{{4, 4}}));
    EXPECT_FALSE(board->is_ice({4, 4}));
}

// (4,5) touches the ice and would break it, so the empty result comes from the exclude set alone.
// The set names targets, not sources.
TEST(BoardIce, ExcludedTargetsAreSkipped) {
    auto board = make_board(stripes());
    board->set_ice({4, 4}, 1);
    CellSet exclude;
    exclude.insert({4, 4});
    EXPECT_TRUE(board->break_ice_adjacent_to({{4, 5}}, exclude).broken.empty());
}

TEST(BoardCubes, SourcesAndLevels) {
    // Cubes stand at x = 3, 4 and 5 of row 4, with the iced cat at x = 2 directly beside the
    // first.
    auto board = make_board(stripes_with({{4, "***CCC***"}}));
    board->set_ice({2, 4}, 1);
    // A cube and an iced cell are no sources: the middle cube survives.
    auto none = board->break_cubes_adjacent_to({{3, 4}, {2, 4}});
    EXPECT_TRUE(none.cleared.empty() && none.peeled.empty());
    EXPECT_EQ(board->cube_level({4, 4}), 1);
    // (3,4) is still a cube and gives nothing. The plain cat at (4,3) lies directly above the
    // middle cube and is what breaks it.
    auto hit = board->break_cubes_adjacent_to({{3, 4}, {4, 3}});
    EXPECT_EQ(hit.cleared, (std::vector<Cell>{{4, 4}}));

    board->set_cube({6, 6}, 2);
    // cube_remaining counts cubes, not layers, so peeling a cube from 2 to 1 must leave the number
    // as it was.
    int before = board->cube_remaining();
    EXPECT_EQ(board->peel_cubes({{6, 6}}).peeled, (std::vector<Cell>{{6, 6}}));
    EXPECT_EQ(board->cube_remaining(), before);
    EXPECT_EQ(board->cube_level({6, 6}), 1);
    EXPECT_EQ(board->peel_cubes({{6, 6}}).cleared, (std::vector<Cell>{{6, 6}}));
    EXPECT_EQ(board->cube_level({6, 6}), 0);
    EXPECT_EQ(board->grid[6][6], Board::EMPTY);

    board->set_cube({1, 1}, 3);
    // Both sources touch the cube in each call. If every source took a layer, two calls would deal
    // four hits and destroy it; one layer per call leaves 3 - 2 = 1.
    for (int hits = 0; hits < 2; ++hits) board->break_cubes_adjacent_to({{1, 2}, {0, 1}});
    EXPECT_TRUE(board->is_cube({1, 1}));
    board->break_cubes_adjacent_to({{1, 2}});
    EXPECT_FALSE(board->is_cube({1, 1}));
}

// A cookie is a 2 by 2 block named by its top left cell, the anchor. Unlike cubes, cookies are
// counted by layers in cookie_remaining: 3 + 4 = 7 here.
TEST(BoardCookies, OneLayerPerCallAndRemoval) {
    auto board = make_board(stripes());
    board->set_cookie({3, 3}, 3);
    board->set_cookie({6, 6}, 4);
    EXPECT_EQ(board->cookie_remaining(), 7);
    // Sources around all four cells still take one layer.
    std::vector<Cell> around = {{2, 3}, {5, 3}, {3, 2}, {4, 5}, {2, 4}};
    auto first = board->break_cookies_adjacent_to(around);
    EXPECT_EQ(first.peeled, (std::vector<Cell>{{3, 3}}));
    EXPECT_EQ(board->cookie_layers({3, 3}), 2);
    CellSet exclude;
    // Naming the anchor is enough to shield the whole block, although the sources touch its other
    // cells too.
    exclude.insert({3, 3});
    EXPECT_TRUE(board->break_cookies_adjacent_to(around, exclude).peeled.empty());
    // The excluded call took nothing, so this one goes from 2 layers to 1 and the next removes the
    // cookie.
    board->break_cookies_adjacent_to(around);
    auto last = board->break_cookies_adjacent_to(around);
    EXPECT_EQ(last.cleared, (std::vector<Cell>{{3, 3}}));
    // Removal must empty all four cells and drop their link to the anchor, or a later lookup would
    // still find a cookie there.
    for (Cell c : Board::cookie_cells({3, 3})) {
        EXPECT_EQ(board->grid[c.y][c.x], Board::EMPTY);
        EXPECT_EQ(board->cookie_anchor_of(c), Board::NO_CELL);
    }
    EXPECT_FALSE(board->is_cookie_anchor({3, 3}));
    // The initial layer count outlives the cookie, while the remaining sum falls to the 4 layers
    // of the other one.
    EXPECT_EQ(board->cookie_layers_initial({3, 3}), 3);
    EXPECT_EQ(board->cookie_remaining(), 4);
    EXPECT_EQ(board->cookies_in_diamond({6, 6}, 1), (std::vector<Cell>{{6, 6}}));
}

TEST(BoardCookies, QueriesFollowCreationOrder) {
    auto board = make_board(stripes());
    board->set_cookie({5, 0}, 2);
    board->set_cookie({0, 0}, 2);
    board->set_cookie({2, 4}, 2);
    // Row 1 is the lower half of both blocks, so a query has to look beyond anchors. The result
    // follows creation, not x, which puts (5,0) before (0,0).
    EXPECT_EQ(board->cookies_in_row(1), (std::vector<Cell>{{5, 0}, {0, 0}}));
    EXPECT_EQ(board->cookies_in_column(2), (std::vector<Cell>{{2, 4}}));
    EXPECT_EQ(board->cookies_in_column(3), (std::vector<Cell>{{2, 4}}));
    EXPECT_TRUE(board->cookies_in_column(4).empty());
    // Three cells of this block lie within one step of the centre, yet the cookie is listed once.
    EXPECT_EQ(board->cookies_in_diamond({2, 4}, 1), (std::vector<Cell>{{2, 4}}));
    // An overlapping or overhanging block is refused.
    engine::LogCapture log;
    // (1,1) is already the lower right cell of the block at (0,0). The block at (8,3) would need
    // column 9, which the board does not have.
    board->set_cookie({1, 1}, 2);
    board->set_cookie({8, 3}, 2);
    EXPECT_EQ(board->cookies.count, 3);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Board.set_cookie: block at (1,1) overlaps another"));
}

TEST(BoardGeometry, BlastCellsSkipWalls) {
    auto board = make_board(stripes_with({{0, "****V****"}, {2, "****C****"}}));
    board->set_cookie({4, 5}, 3);
    board->set_ice({4, 8}, 1);
    board->grid[3][4] = Board::EMPTY;
    auto column = board->column_cells(4);
    // The void at y = 0, the cube at y = 2 and the cookie at y = 5 and 6 drop out. The emptied
    // cell at y = 3 and the iced one at y = 8 stay in.
    EXPECT_EQ(column, (std::vector<Cell>{{4, 1}, {4, 3}, {4, 4}, {4, 7}, {4, 8}}));
    EXPECT_EQ(board->cubes_in_column(4), (std::vector<Cell>{{4, 2}}));
    EXPECT_EQ(board->ice_in_row(8), (std::vector<Cell>{{4, 8}}));
    for (Cell c : board->diamond_cells({4, 4}, 3)) {
        EXPECT_FALSE(board->is_cookie(c) || board->is_cube(c) || board->is_void(c));
    }
}

TEST(BoardGeometry, DiamondSizes) {
    auto board = make_board(stripes());
    // A full diamond of radius r holds 2r(r + 1) + 1 cells, so radius 2 gives 13. Radius 4 around
    // (4,4) is the largest that still fits on the board.
    EXPECT_EQ(board->diamond_cells({4, 4}, 2).size(), 13u);
    EXPECT_EQ(board->diamond_cells({4, 4}, 3).size(), 25u);
    EXPECT_EQ(board->diamond_cells({4, 4}, 4).size(), 41u);
    auto corner = board->diamond_cells({0, 0}, 2);
    // The parts off the board are cut away, and the order is row by row from the top.
    EXPECT_EQ(corner, (std::vector<Cell>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
    board->set_cube({5, 4}, 1);
    board->set_ice({3, 4}, 1);
    EXPECT_EQ(board->cubes_in_diamond({4, 4}, 1), (std::vector<Cell>{{5, 4}}));
    EXPECT_EQ(board->ice_in_diamond({4, 4}, 1), (std::vector<Cell>{{3, 4}}));
    EXPECT_EQ(board->diamond_cells({4, 4}, 1).size(), 4u);  // the cube is no blast cell; the ice is
}

// Line cats and sparkles keep a suit beneath the special. Counting must include a special under
// ice, here the one at (1,1).
TEST(BoardSpecials, CountersAndClearing) {
    auto board = make_board(stripes_with({{0, "R********"}}));
    board->set_clearer({1, 1}, Board::NOD);
    board->set_line_clear({2, 2}, Board::SHAKE, 3);
    board->set_sparkle({3, 3}, 1);
    board->set_ice({1, 1}, 1);
    board->set_cube({5, 5}, 2);
    EXPECT_EQ(board->count_line_clearers(), 2);
    EXPECT_EQ(board->count_sparkles(), 1);
    EXPECT_EQ(board->count_rainbows(), 1);
    EXPECT_EQ(board->grid[2][2], 3);
    EXPECT_EQ(board->suit_of({3, 3}), 1);
    // Only the special goes: the rainbow cell turns into suit 0, while the ice at (1,1) and both
    // cube layers at (5,5) stay.
    board->clear_specials({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 5}});
    EXPECT_EQ(board->grid[0][0], 0);
    EXPECT_EQ(board->count_line_clearers() + board->count_sparkles() + board->count_rainbows(), 0);
    EXPECT_TRUE(board->is_ice({1, 1}));
    EXPECT_EQ(board->cube_level({5, 5}), 2);
    EXPECT_FALSE(board->has_rainbow());
}

TEST(BoardSpecials, KindsStandOnlyBesideCats) {
    // (0,0) is empty, (1,0) is a cube and (2,0) is a plain cat.
    auto board = make_board(stripes_with({{0, ".C*******"}}));
    engine::LogCapture log;
    board->set_clearer({0, 0}, Board::NOD);
    board->set_clearer({1, 0}, Board::SHAKE);
    // This cell does hold a cat, so here it is the kind that is refused: set_clearer does not make
    // rainbows.
    board->set_clearer({2, 0}, Board::RAINBOW);
    EXPECT_EQ(board->count_line_clearers(), 0);
    EXPECT_FALSE(board->is_special({2, 0}));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Board.set_clearer: kind 8 cannot stand at (0,0)"));
}
