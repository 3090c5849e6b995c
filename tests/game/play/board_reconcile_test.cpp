// The sprite map after reconcile: one tile per occupied cell carrying the Board's state, one
// spanning tile per cookie, the line cats' tilt, and the same after real moves of the rules.

#include <cmath>
#include <numbers>

#include "engine/render/render_target.h"
#include "engine/core/tree_renderer.h"
#include "scripts/rules/game_logic.h"
#include "scripts/rules/levels.h"
#include "tests/game/play/board_fixture.h"
#include "tests/support/game_logic_peer.h"

namespace {

using board_test::BoardTest;

class BoardReconcile : public BoardTest {
protected:
    // Every kind of cell the view shows differently.
    void build_mixed_board() {
        board->load_grid(board_test::plain_rows());
        board->set_cell({0, 0}, Board::VOID);
        board->set_cell({8, 8}, Board::VOID);
        board->set_cell({4, 4}, Board::EMPTY);
        board->set_ice({1, 0}, 1);
        board->set_ice({5, 5}, 2);
        board->set_cube({7, 1}, 3);
        board->set_cube({6, 1}, 1);
        board->set_cookie({2, 2}, 5);
        board->set_line_clear({0, 6}, Board::NOD, 2);
        board->set_line_clear({1, 6}, Board::SHAKE, 3);
        board->set_sparkle({6, 7}, 1);
        board->set_cell({8, 0}, Board::RAINBOW);
    }
};

TEST_F(BoardReconcile, EveryOccupiedCellGetsATileWithItsState) {
    build_mixed_board();
    add_view();
    expect_matches_board();
    EXPECT_EQ(view->tile_at({4, 4}), nullptr) << "an empty cell has no tile";
    EXPECT_NE(view->tile_at({4, 3}), nullptr) << "its filled neighbour has one";
    EXPECT_EQ(view->tile_at({1, 0})->ice_layers(), 1);
    EXPECT_EQ(view->tile_at({7, 1})->cube_level(), 3);
    EXPECT_EQ(view->tile_at({0, 6})->nod_axis(), NodGeometry::AXIS_NOD);
    EXPECT_EQ(view->tile_at({1, 6})->nod_axis(), NodGeometry::AXIS_SHAKE);
    EXPECT_TRUE(view->tile_at({6, 7})->is_sparkle_cat());
    EXPECT_EQ(view->tile_at({8, 0})->texture(), textures[Board::RAINBOW]);
}

TEST_F(BoardReconcile, ACookieIsOneTileSpanningItsBlock) {
    build_mixed_board();
    add_view();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "first fit" : "after a re-fit");
        const Tile* tile = view->tile_at({2, 2});
        ASSERT_NE(tile, nullptr);
        for (Cell member : {Cell{3, 2}, Cell{2, 3}, Cell{3, 3}}) EXPECT_EQ(view->tile_at(member), nullptr);
        EXPECT_FLOAT_EQ(tile->size().x, view->tile_size() * 2 + (view->layout().cell - view->tile_size()));
        // Centred on the middle of its four cells.
        const engine::Vec2 middle =
            (view->cell_pos({2, 2}) + view->cell_pos({3, 3}) + engine::Vec2{view->tile_size(), view->tile_size()}) *
            0.5f;
        const engine::Vec2 centre = tile->position() + tile->size() * 0.5f;
        EXPECT_NEAR(centre.x, middle.x, 1e-3);
        EXPECT_NEAR(centre.y, middle.y, 1e-3);
        EXPECT_NEAR(tile->pivot_offset().x, tile->size().x * 0.5f, 1e-3);
        tree->set_visible_size({360, 640});
        view->center();
    }
}

TEST_F(BoardReconcile, PeelingACookieShowsTheBitesOfTheBoard) {
    build_mixed_board();
    add_view();
    const Cell anchor{2, 2};
    const float span = view->cookie_span();
    const engine::Vec2 corner = view->global_position() + view->cell_pos(anchor);

    // No layer lost yet: the middle of the block and a small radius.
    BoardView::CookieBite whole = view->peel_cookie_bite(anchor);
    EXPECT_NEAR(whole.global.x, corner.x + span / 2, 1e-3);
    EXPECT_NEAR(whole.global.y, corner.y + span / 2, 1e-3);
    EXPECT_NEAR(whole.radius, 0.16f * span, 1e-3);

    board->peel_cookies({anchor});
    board->peel_cookies({anchor});
    const BoardView::CookieBite bite = view->peel_cookie_bite(anchor);
    EXPECT_EQ(view->tile_at(anchor)->bite_count(), 2);
    const auto marks = Tile::bite_marks(2, BoardView::cookie_bite_seed(anchor));
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(bite.global.x, corner.x + marks[1].center.x * span, 1e-3);
    EXPECT_NEAR(bite.global.y, corner.y + marks[1].center.y * span, 1e-3);
    EXPECT_NEAR(bite.radius, marks[1].radius * span, 1e-3);
    view->reconcile();
    EXPECT_EQ(view->tile_at(anchor)->bite_count(), 2);

    // Broken: every peel shows the move's end, all five initial layers, until reconcile drops it.
    for (int i = 0; i < 3; ++i) board->peel_cookies({anchor});
    ASSERT_EQ(board->cookie_layers(anchor), 0);
    view->peel_cookie_bite(anchor);
    EXPECT_EQ(view->tile_at(anchor)->bite_count(), 5);
    view->reconcile();
    EXPECT_EQ(view->tile_at(anchor), nullptr);
    // The tile is gone, the answer is still there.
    const BoardView::CookieBite late = view->peel_cookie_bite(anchor);
    EXPECT_GT(late.radius, 0);
}

TEST_F(BoardReconcile, ReconcileKeepsTilesAndUndoesWhatAReplayLeftOnThem) {
    build_mixed_board();
    add_view();
    Tile* tile = view->tile_at({5, 3});
    tile->set_position({300, 300});
    tile->set_scale({0.2f, 0.2f});
    tile->set_rotation(1);
    tile->set_modulate({1, 1, 1, 0.1f});
    view->reconcile();
    EXPECT_EQ(view->tile_at({5, 3}), tile) << "the tile is reused";
    EXPECT_EQ(tile->position(), view->cell_pos({5, 3}));
    EXPECT_EQ(tile->scale(), (engine::Vec2{1, 1}));
    EXPECT_EQ(tile->rotation(), 0);
    EXPECT_EQ(tile->modulate().a, 1);

    // A tile left in the map under the wrong cell is put back on its key.
    Tile* moved = view->tile_at({5, 4});
    view->detach_sprite({5, 4});
    moved->grid_pos = {0, 0};
    view->set_sprite({4, 4}, moved);
    view->reconcile();
    EXPECT_EQ(view->tile_at({4, 4}), nullptr) << "the empty cell drops it";
    expect_matches_board();
}

TEST_F(BoardReconcile, LineCatsTiltOutOfStepAndKeepTheirPhase) {
    build_mixed_board();
    add_view();
    Tile* nod = view->tile_at({0, 6});
    EXPECT_FLOAT_EQ(nod->nod_amp, 0.4f);
    EXPECT_NEAR(nod->nod_phase, std::fmod((6 * 9 + 0) * 2.39996f, 2 * std::numbers::pi_v<float>), 0.1f);
    // A cat that turns into a line cat moves over its neighbours.
    board->set_line_clear({5, 3}, Board::NOD, board->get_cell({5, 3}));
    view->reconcile();
    EXPECT_EQ(view->get_child(view->child_count() - 1), view->tile_at({5, 3}));
    EXPECT_FLOAT_EQ(view->tile_at({0, 5})->nod_amp, 0);

    const float before = nod->nod_phase;
    frame(30);
    const float expected = std::fmod(before + 30 * float(STEP) * 4.2f, 2 * std::numbers::pi_v<float>);
    EXPECT_NEAR(nod->nod_phase, expected, 1e-3);
    view->reconcile();
    EXPECT_NEAR(nod->nod_phase, expected, 1e-3) << "a tile that keeps its axis keeps its phase";

    // A line cat turning into the other kind starts from its seed again.
    board->clear_specials({{0, 6}});
    board->set_line_clear({0, 6}, Board::SHAKE, 2);
    view->reconcile();
    EXPECT_EQ(nod->nod_axis(), NodGeometry::AXIS_SHAKE);
    EXPECT_NEAR(nod->nod_phase, BoardView::phase_seed({0, 6}), 1e-4);
    // And one that lost its kind stops.
    board->clear_specials({{0, 6}});
    view->reconcile();
    EXPECT_EQ(nod->nod_axis(), -1);
    EXPECT_FLOAT_EQ(nod->nod_amp, 0);
}

TEST_F(BoardReconcile, AMissingPictureLeavesTheTileEmptyButKeepsItsOverlays) {
    build_mixed_board();
    textures[1] = nullptr;
    textures.resize(Board::RAINBOW);  // no cube picture at all
    add_view();
    EXPECT_EQ(view->tile_at({6, 7})->texture(), nullptr);
    EXPECT_TRUE(view->tile_at({6, 7})->is_sparkle_cat());
    EXPECT_EQ(view->tile_at({7, 1})->texture(), nullptr);
    EXPECT_EQ(view->tile_at({7, 1})->cube_level(), 3);
}

// Plays up to `moves` legal swaps, reconciling after each; returns how many it played.
int play_moves(GameLogic& rules, BoardView& view, int moves, const std::function<void()>& check) {
    int played = 0;
    for (int m = 0; m < moves && rules.status == GameLogic::Status::PLAYING; ++m) {
        bool moved = false;
        for (int i = 0; i < Board::CELLS && !moved; ++i) {
            const Cell a = Board::cell_at(i);
            for (Cell b : {Cell{a.x + 1, a.y}, Cell{a.x, a.y + 1}})
                if (!moved && Board::in_bounds(b) && GameLogicPeer::is_legal_swap(rules, a, b))
                    moved = rules.try_swap(a, b);
        }
        if (!moved) break;
        ++played;
        view.reconcile();
        check();
    }
    return played;
}

class BoardAfterMoves : public BoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoardAfterMoves, TheViewMatchesTheBoardAfterEveryMove) {
    Levels levels;
    GameLogic rules(board);
    GameLogicPeer::rng(rules).seed(uint64_t(GetParam()) * 31 + 5);
    rules.start_round(levels.get_level(GetParam()));
    add_view();
    expect_matches_board();
    bool cleared_something = false, spawned = false;
    const int played = play_moves(rules, *view, 8, [&] {
        for (const StepRecord& s : rules.last_steps) {
            cleared_something |= !s.cleared.empty();
            spawned |= !s.spawns.empty();
        }
        expect_matches_board();
    });
    EXPECT_GT(played, 0);
    EXPECT_TRUE(cleared_something);
    EXPECT_TRUE(spawned);
    // A reroll outside a replay, then a new level on the same view.
    rules.reroll_cats();
    view->reconcile();
    expect_matches_board();
    rules.start_round(levels.get_level(GetParam() + 1));
    view->center();
    view->reconcile();
    expect_matches_board();
}

// Ice, cubes with voids, cookies, cookies with ice and voids, and endless slots.
INSTANTIATE_TEST_SUITE_P(Levels, BoardAfterMoves, ::testing::Values(0, 9, 10, 11, 13, 20, 57));

TEST_F(BoardReconcile, BackingSquaresShowUnderEveryPlayableCellUnlessSwitchedOff) {
    build_mixed_board();
    add_view(engine::Texture::from_image(engine::Image(8, 8, engine::Rgba8{255, 0, 0, 255})));
    // A small picture around the cell's centre: the whole screen would be drawn by the GL
    // driver's worker threads, which the leak check at exit trips over.
    auto pixel_at_cell = [&](Cell c) {
        constexpr int EDGE = 8;
        const engine::Vec2 p = view->cell_global_center(c);
        auto target = engine::RenderTarget::create({.width = EDGE, .height = EDGE});
        renderer.begin_frame(*target, {{1, 0}, {0, 1}, engine::Vec2{EDGE / 2.0f, EDGE / 2.0f} - p});
        renderer.canvas().draw_rect({p - engine::Vec2{EDGE, EDGE}, {2 * EDGE, 2 * EDGE}}, engine::Color{0, 0, 0, 1});
        engine::render_tree(tree->root(), renderer.canvas());
        renderer.end_frame();
        return target->read_pixels().pixel(EDGE / 2, EDGE / 2);
    };
    // An empty cell shows its backing too, shaded as a hollow.
    EXPECT_NEAR(pixel_at_cell({4, 4}).r, 255 * BoardView::HOLLOW_TINT.r, 1) << "an empty cell shows its backing";
    EXPECT_EQ(pixel_at_cell({0, 0}).r, 0) << "a void shows none";
    view->set_show_backing(false);
    EXPECT_EQ(pixel_at_cell({4, 4}).r, 0);
}

}  // namespace

namespace {

TEST_F(BoardReconcile, SpriteMapOperations) {
    build_mixed_board();
    add_view();
    // A replay takes a tile out of the map and puts it back under another cell.
    Tile* tile = view->tile_at({5, 3});
    view->detach_sprite({5, 3});
    EXPECT_EQ(view->tile_at({5, 3}), nullptr);
    EXPECT_EQ(tile->parent(), view) << "detaching keeps the tile";
    view->set_sprite({4, 4}, tile);
    EXPECT_EQ(view->tile_at({4, 4}), tile);
    view->free_sprite({4, 4});
    EXPECT_EQ(view->tile_at({4, 4}), nullptr);
    view->free_sprite({4, 4});  // nothing left to free
    view->free_sprite({-1, 3});
    EXPECT_EQ(view->tile_at({9, 0}), nullptr);

    Tile& made = view->make_sprite({5, 3});
    EXPECT_EQ(made.grid_pos, (Cell{5, 3}));
    EXPECT_EQ(made.position(), view->cell_pos({5, 3}));
    EXPECT_FLOAT_EQ(made.size().x, view->tile_size());
    EXPECT_EQ(made.mouse_filter(), engine::CanvasItem::MouseFilter::Ignore);
    view->reconcile();
    expect_matches_board();

    view->tile_at({1, 1})->set_selected(true);
    view->tile_at({7, 7})->set_selected(true);
    view->clear_selection();
    EXPECT_FALSE(view->tile_at({1, 1})->is_selected());
    EXPECT_FALSE(view->tile_at({7, 7})->is_selected());
}

}  // namespace
