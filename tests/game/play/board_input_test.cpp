// Pointer presses and drags on the view: taps, committing and springing-back drags with
// their preview, what counts as a cell, and the lock that refuses new gestures.

#include <optional>

#include "tests/game/play/board_fixture.h"

namespace {

using board_test::BoardTest;

// Drives a board view with synthetic pointer events and records what it reports: tapped cells in
// one list, requested swaps in the other. The grid holds a void, an empty cell and a cookie,
// placed before the view is added because adding it builds the tiles from the Board. A gesture
// ends in a tap, a swap request or neither, when the tiles slide home. The view only asks for a
// swap; the Board is not changed here, so a committed drag leaves tiles displaced until reconcile
// puts them back.
class BoardInput : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        board->load_grid(board_test::plain_rows());
        board->set_cell({5, 4}, Board::VOID);
        board->set_cell({2, 6}, Board::EMPTY);
        board->set_cookie({6, 6}, 3);
        add_view();
        view->cell_tapped.connect([this](Cell c) { taps.push_back(c); });
        view->swap_dragged.connect([this](Cell a, Cell b) { swaps.push_back({a, b}); });
    }
    std::vector<Cell> taps;
    // The pressed cell comes first, the neighbour it was dragged toward second.
    std::vector<std::pair<Cell, Cell>> swaps;
};

TEST_F(BoardInput, TwoTapsReportTwoCells) {
    click(at_cell({3, 3}));
    // Tapping two neighbours in turn is not a swap to the view: it reports both cells and leaves
    // pairing them to the listener.
    click(at_cell({4, 3}));
    EXPECT_EQ(taps, (std::vector<Cell>{{3, 3}, {4, 3}}));
    EXPECT_TRUE(swaps.empty());
}

TEST_F(BoardInput, APointInTheGapBelongsToTheCellLeftOrAbove) {
    const float tile = view->tile_size(), cell = view->layout().cell;
    // With a 68 px cell and a 64 px tile this is x = 3 * 68 + 64 + 2 = 270, and 270 / 68 is about
    // 3.97, still column 3.
    click(view->global_position() + engine::Vec2{3 * cell + tile + (cell - tile) / 2, 2 * cell + tile / 2});
    click(view->global_position() + engine::Vec2{1 * cell + 1, 7 * cell + tile + 0.5f * (cell - tile)});
    EXPECT_EQ(taps, (std::vector<Cell>{{3, 2}, {1, 7}}));
}

TEST_F(BoardInput, WhatCountsAsACell) {
    EXPECT_EQ(view->cell_at_point({-1, 10}), BoardView::NO_CELL);
    // Half a pixel outside matters: cutting -0.5 / cell down to an integer toward zero would give
    // row 0.
    EXPECT_EQ(view->cell_at_point({10, -0.5f}), BoardView::NO_CELL);
    EXPECT_EQ(view->cell_at_point({9 * view->layout().cell + 1, 10}), BoardView::NO_CELL);
    EXPECT_EQ(view->cell_at_point(view->cell_pos({5, 4}) + engine::Vec2{5, 5}), BoardView::NO_CELL) << "void";
    EXPECT_EQ(view->cell_at_point(view->cell_pos({2, 6}) + engine::Vec2{5, 5}), (Cell{2, 6})) << "empty";
    EXPECT_EQ(view->cell_at_point(view->cell_pos({7, 7}) + engine::Vec2{5, 5}), (Cell{7, 7})) << "cookie member";
    // Taps on void report nothing; taps on empty and cookie cells report the cell.
    click(at_cell({5, 4}));
    click(at_cell({2, 6}));
    click(at_cell({7, 7}));
    EXPECT_EQ(taps, (std::vector<Cell>{{2, 6}, {7, 7}}));
}

// A case with neither a swap nor a tap is a drag that left the dead zone but fell short of
// committing.
struct DragCase {
    Cell from;
    engine::Vec2 offset;  // px from the press point, in one move
    std::optional<std::pair<Cell, Cell>> swap;
    bool tap;
};

TEST_F(BoardInput, DragsRequestSwapsOrFallBackToTaps) {
    // The larger axis of the offset picks the neighbour, so {4, 40} goes down. Committing starts
    // between 21 and 22 px. A drag toward a void or off the grid has no partner and counts as a
    // tap however long it is.
    const DragCase cases[] = {
        {{3, 3}, {30, 2}, {{{3, 3}, {4, 3}}}, false},
        {{3, 3}, {-22, 0}, {{{3, 3}, {2, 3}}}, false},
        {{3, 3}, {4, 40}, {{{3, 3}, {3, 4}}}, false},
        {{3, 3}, {0, -25}, {{{3, 3}, {3, 2}}}, false},
        {{3, 3}, {21, 0}, std::nullopt, false},  // not far enough: springs back
        {{3, 3}, {5, 3}, std::nullopt, true},    // inside the dead zone
        {{5, 3}, {0, 30}, std::nullopt, true},   // toward a void
        {{8, 2}, {30, 0}, std::nullopt, true},   // off the grid
        {{0, 0}, {0, -30}, std::nullopt, true},
        {{2, 5}, {0, 30}, {{{2, 5}, {2, 6}}}, false},  // onto an empty cell: the rules decide
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from (" << c.from.x << ", " << c.from.y << ") by (" << c.offset.x << ", "
                                        << c.offset.y << ")");
        taps.clear();
        swaps.clear();
        const engine::Vec2 start = at_cell(c.from);
        gesture(start, {start + c.offset});
        // Lets the slide of this gesture finish before the results are read.
        frame(20);
        EXPECT_EQ(taps.empty(), !c.tap);
        if (c.tap) {
            EXPECT_EQ(taps.front(), c.from);
        }
        ASSERT_EQ(swaps.size(), c.swap ? 1u : 0u);
        if (c.swap) {
            EXPECT_EQ(swaps.front(), *c.swap);
        }
        // A committed drag left two tiles traded while the Board stayed the same, so they go back
        // to their cells before the next case presses there.
        view->reconcile();
    }
}

TEST_F(BoardInput, ThePreviewSlidesBothTilesAndAShortDragSpringsHome) {
    const Cell a{3, 3}, b{4, 3};
    Tile* ta = view->tile_at(a);
    Tile* tb = view->tile_at(b);
    const engine::Vec2 start = at_cell(a);
    press(start);
    // 11 of the 22 px needed is a share of 0.5, so both tiles move half a cell toward each other;
    // the 1 px of vertical drift is dropped.
    drag(start, start + engine::Vec2{11, 1});  // halfway to committing
    const float half = 0.5f * view->layout().cell;
    EXPECT_NEAR(ta->position().x, view->cell_pos(a).x + half, 1e-3);
    EXPECT_NEAR(tb->position().x, view->cell_pos(b).x - half, 1e-3);
    EXPECT_FLOAT_EQ(ta->position().y, view->cell_pos(a).y);

    // Turning down: the right neighbour goes home, the one below is previewed.
    Tile* below = view->tile_at({3, 4});
    // 44 / 22 would be two cells, but the preview stops at one full cell.
    drag(start + engine::Vec2{11, 1}, start + engine::Vec2{2, 44});
    EXPECT_EQ(tb->position(), view->cell_pos(b));
    EXPECT_NEAR(ta->position().y, view->cell_pos(a).y + view->layout().cell, 1e-3);
    EXPECT_NEAR(below->position().y, view->cell_pos({3, 4}).y - view->layout().cell, 1e-3);

    // Back into the dead zone: everything at home, then out right again and let go short.
    drag(start + engine::Vec2{2, 44}, start + engine::Vec2{2, 2});
    EXPECT_EQ(ta->position(), view->cell_pos(a));
    EXPECT_EQ(below->position(), view->cell_pos({3, 4}));
    // 15 px is past the dead zone and short of 22, so letting go gives neither a tap nor a swap.
    drag(start + engine::Vec2{2, 2}, start + engine::Vec2{15, 0});
    release(start + engine::Vec2{15, 0});
    EXPECT_TRUE(swaps.empty());
    EXPECT_TRUE(taps.empty());
    frame(4);
    EXPECT_GT(ta->position().x, view->cell_pos(a).x) << "still sliding";
    frame(10);  // 0.16 s have passed
    EXPECT_EQ(ta->position(), view->cell_pos(a));
    EXPECT_EQ(tb->position(), view->cell_pos(b));
}

TEST_F(BoardInput, ANewGestureStopsTheSpringHomeOfTheLastOne) {
    const Cell a{3, 3}, b{4, 3}, up{3, 2};
    const engine::Vec2 start = at_cell(a);
    gesture(start, {start + engine::Vec2{15, 0}});
    frame(2);  // the pair is still on its way home
    // Without a tile still off its cell there would be no running slide for the new press to stop.
    ASSERT_NE(view->tile_at(b)->position(), view->cell_pos(b));
    press(start);
    drag(start, start + engine::Vec2{0, -11});
    // Long enough for the old slide to have ended, so if it were still running it would have
    // pulled the pressed tile off its preview.
    frame(20);
    EXPECT_EQ(view->tile_at(b)->position(), view->cell_pos(b)) << "the old neighbour is home";
    EXPECT_NEAR(view->tile_at(a)->position().y, view->cell_pos(a).y - 0.5f * view->layout().cell, 1e-3)
        << "the preview holds against the old slide";
    EXPECT_NEAR(view->tile_at(up)->position().y, view->cell_pos(up).y + 0.5f * view->layout().cell, 1e-3);
    release(start + engine::Vec2{0, -11});
}

TEST_F(BoardInput, ACommittedDragLeavesTheTilesTraded) {
    const Cell a{1, 1}, b{1, 2};
    const engine::Vec2 start = at_cell(a);
    // The last move covers only 20 px, too little by itself; the 30 px total from the press point
    // is what commits.
    gesture(start, {start + engine::Vec2{0, 10}, start + engine::Vec2{0, 30}});
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps.front(), (std::pair<Cell, Cell>{a, b}));
    frame(20);
    // tile_at still finds each tile under its old cell, as only the positions were traded.
    EXPECT_EQ(view->tile_at(a)->position(), view->cell_pos(b));
    EXPECT_EQ(view->tile_at(b)->position(), view->cell_pos(a));
}

TEST_F(BoardInput, ADragDoesNotPreviewAgainstACellWithoutATile) {
    Tile* ta = view->tile_at({2, 5});
    const engine::Vec2 start = at_cell({2, 5});
    press(start);
    // The same direction does commit at 30 px, so an empty cell can be a swap target although it
    // has no tile to slide.
    drag(start, start + engine::Vec2{0, 11});
    EXPECT_EQ(ta->position(), view->cell_pos({2, 5})) << "the empty cell below has no tile";
    release(start + engine::Vec2{0, 11});
}

TEST_F(BoardInput, TheLockRefusesNewGesturesButNotOneUnderWay) {
    view->set_input_locked(true);
    const engine::Vec2 start = at_cell({3, 3});
    click(start);
    // The press was refused, so the drag and release after it have no gesture to continue.
    gesture(start, {start + engine::Vec2{30, 0}});
    EXPECT_TRUE(taps.empty());
    EXPECT_TRUE(swaps.empty());
    EXPECT_EQ(view->tile_at({3, 3})->position(), view->cell_pos({3, 3})) << "no preview either";

    view->set_input_locked(false);
    press(start);
    // The lock is applied when a press arrives; a gesture already accepted runs on to its swap.
    view->set_input_locked(true);  // a replay starts mid-gesture
    drag(start, start + engine::Vec2{30, 0});
    release(start + engine::Vec2{30, 0});
    EXPECT_EQ(swaps.size(), 1u);
}

TEST_F(BoardInput, OnlyThePrimaryButtonAndTheFirstPointerCount) {
    const engine::Vec2 start = at_cell({3, 3});
    press(start, 0, 3);
    release(start, 0, 3);
    EXPECT_TRUE(taps.empty()) << "right button";
    // The first pointer is the one that pressed first, not the one with id 0. The second finger
    // neither taps its own cell nor ends the first one's gesture.
    press(start, 1);
    press(at_cell({6, 1}), 2);  // a second finger while the first is down
    release(at_cell({6, 1}), 2);
    release(start, 1);
    EXPECT_EQ(taps, (std::vector<Cell>{{3, 3}}));
}

}  // namespace
