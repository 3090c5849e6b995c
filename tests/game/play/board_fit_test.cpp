// Fitting the view to the viewport's width and centring it on the playable cells.

#include <cmath>

#include "tests/game/play/board_fixture.h"

namespace {

using board_test::BoardTest;

// Checks the scale, size and position a board view takes in a viewport. A test loads a Board, sets
// the visible size on the tree, lets center and reconcile run, then reads the layout back. The
// expected scale is the viewport width less 48 px, divided by 68 px for each column of the
// playable span, and held between 0.1 and 1. Centring uses the playable span too, with the whole
// nine by nine square as the fallback when nothing is playable.
struct FitCase {
    float width;    // viewport
    int first_col;  // playable columns: first_col .. last_col, the rest void
    int last_col;
    float scale;
};

class BoardFit : public BoardTest {
protected:
    // Reloads the full grid first, so voids from the previous case do not pile up.
    void make_columns(int first, int last) {
        board->load_grid(board_test::plain_rows());
        for (int y = 0; y < Board::HEIGHT; ++y)
            for (int x = 0; x < Board::WIDTH; ++x)
                if (x < first || x > last) board->set_cell({x, y}, Board::VOID);
    }
};

TEST_F(BoardFit, ScaleFollowsTheWidthAndThePlayableColumns) {
    // At 300 px with columns 2-6 the scale is 252 / 340, about 0.74, so a cell is 50.4 px. At 60
    // px, 12 / 612 is about 0.02 and the floor of 0.1 applies.
    const FitCase cases[] = {
        {360, 0, 8, (360 - 48) / 612.0f},  // tiles about 32.6 px
        {540, 0, 8, (540 - 48) / 612.0f},  // about 0.80, tiles about 51.5 px
        {540, 1, 7, 1.0f},                 // 492 / 476 > 1: never above native size
        {900, 0, 8, 1.0f},
        {60, 0, 8, 0.1f},  // clamped from below
        {540, 3, 5, 1.0f},
        {300, 2, 6, (300 - 48) / (5 * 68.0f)},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, columns " << c.first_col << "-" << c.last_col);
        tree->set_visible_size({c.width, 960});
        make_columns(c.first_col, c.last_col);
        // The first case creates the view and later ones reuse it, so refitting from another scale
        // is covered too.
        BoardView& v = view ? *view : add_view();
        v.center();
        v.reconcile();
        EXPECT_NEAR(v.layout().cell, 68 * c.scale, 1e-3);
        EXPECT_NEAR(v.tile_size(), 64 * c.scale, 1e-3);
        // The view stays nine cells wide and tall even when outer columns are void.
        EXPECT_NEAR(v.size().x, 9 * 68 * c.scale, 1e-3);
        EXPECT_NEAR(v.size().y, 9 * 68 * c.scale, 1e-3);
        expect_matches_board();
    }
}

TEST_F(BoardFit, TheViewportHeightPlaysNoPart) {
    board->load_grid(board_test::plain_rows());
    // At this width the board is 492 px tall, more than the viewport's 400, and the scale must not
    // shrink for it.
    tree->set_visible_size({540, 400});
    add_view();
    EXPECT_NEAR(view->tile_size(), 64 * (540 - 48) / 612.0f, 1e-3);
}

TEST_F(BoardFit, CentreOnANewWidthReLaysEveryTile) {
    board->load_grid(board_test::plain_rows());
    board->set_cell({4, 4}, Board::EMPTY);
    add_view();
    tree->set_visible_size({360, 640});
    // No reconcile follows: center alone has to resize and move the tiles.
    view->center();
    EXPECT_NEAR(view->tile_size(), 64 * (360 - 48) / 612.0f, 1e-3);
    expect_matches_board();
    // All nine columns: the board's centre is the viewport's centre, to the rounded px.
    const engine::Vec2 middle = view->global_position() + view->cell_pos({0, 0}) +
                                (view->cell_pos({8, 8}) + engine::Vec2{view->tile_size(), view->tile_size()}) * 0.5f;
    EXPECT_NEAR(middle.x, 180, 0.5f);
    EXPECT_NEAR(middle.y, 320, 0.5f);
    EXPECT_EQ(view->position().x, std::round(view->position().x));
    EXPECT_EQ(view->position().y, std::round(view->position().y));
}

TEST_F(BoardFit, VoidMarginsCentreThePlayableCellsNotTheSquare) {
    // Playable: columns 3-8, rows 0-4.
    board->load_grid(board_test::plain_rows());
    for (int y = 0; y < Board::HEIGHT; ++y)
        for (int x = 0; x < Board::WIDTH; ++x)
            if (x < 3 || y > 4) board->set_cell({x, y}, Board::VOID);
    tree->set_visible_size({540, 960});
    add_view();
    EXPECT_FLOAT_EQ(view->layout().cell, 68);  // six columns fit at native size
    // The playable tiles span 5 * 68 + 64 = 404 px by 4 * 68 + 64 = 336 px, so their top left
    // corner belongs near (68, 312).
    const engine::Vec2 lo = view->global_position() + view->cell_pos({3, 0});
    const engine::Vec2 hi = view->global_position() + view->cell_pos({8, 4}) + engine::Vec2{64, 64};
    EXPECT_NEAR((lo.x + hi.x) / 2, 270, 0.5f);
    EXPECT_NEAR((lo.y + hi.y) / 2, 480, 0.5f);
    // Reconcile fits again but leaves the view where centring put it.
    const engine::Vec2 placed = view->position();
    tree->set_visible_size({360, 960});
    // Six columns now get 312 / 6 = 52 px each, but reconcile must not move the view.
    view->reconcile();
    EXPECT_EQ(view->position(), placed);
    EXPECT_NEAR(view->layout().cell, 68 * (360 - 48) / (6 * 68.0f), 1e-3);
}

TEST_F(BoardFit, AllVoidOrNoBoardCountsNineColumnsAndCentresTheSquare) {
    board->load_grid(std::vector<Board::Row>(9, Board::Row{7, 7, 7, 7, 7, 7, 7, 7, 7}));
    tree->set_visible_size({360, 640});
    add_view();
    // About 0.51, which makes the square 312 px wide and puts it at (24, 164).
    const float scale = (360 - 48) / 612.0f;
    EXPECT_NEAR(view->layout().cell, 68 * scale, 1e-3);
    EXPECT_EQ(view->sprite_count(), 0);
    EXPECT_EQ(view->position(),
              (engine::Vec2{std::round((360 - 612 * scale) / 2), std::round((640 - 612 * scale) / 2)}));

    board.reset();
    auto& bare = root->add_child(std::make_unique<BoardView>());
    bare.setup(nullptr, textures);
    bare.center();
    bare.reconcile();
    EXPECT_NEAR(bare.layout().cell, 68 * scale, 1e-3);
    // The point lies within the first cell's area, yet without a Board it names no cell.
    EXPECT_EQ(bare.cell_at_point({10, 10}), BoardView::NO_CELL);
    EXPECT_EQ(bare.sprite_count(), 0);
}

TEST_F(BoardFit, GlobalCentreOfACellIsWhereItsTileIs) {
    board->load_grid(board_test::plain_rows());
    add_view();
    const Tile* tile = view->tile_at({6, 2});
    ASSERT_NE(tile, nullptr);
    const engine::Vec2 expected = tile->global_rect().center();
    EXPECT_NEAR(view->cell_global_center({6, 2}).x, expected.x, 1e-3);
    EXPECT_NEAR(view->cell_global_center({6, 2}).y, expected.y, 1e-3);
}

}  // namespace
