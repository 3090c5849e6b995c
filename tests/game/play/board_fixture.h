#pragma once
// Shared set-up of the board view tests: the kit's off-screen GL scene on the fixed clock, a
// view under the screen over a real Board, solid pictures per cell value, pointer gestures
// in view coordinates, and the check that the tiles match the Board cell for cell.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/image/image.h"
#include "scripts/rules/board.h"
#include "scripts/play/board_view.h"
#include "scripts/play/nod_geometry.h"
#include "tests/support/kit_fixture.h"

namespace board_test {

// Nine rows of cell codes: suits 0-4 in a pattern without runs of three.
inline std::vector<Board::Row> plain_rows() {
    std::vector<Board::Row> rows(Board::HEIGHT);
    for (int y = 0; y < Board::HEIGHT; ++y)
        for (int x = 0; x < Board::WIDTH; ++x)
            rows[y][x] = (x + 2 * y) % 5 < 3 ? (x + 2 * y) % 5 : ((x + y) % 2 ? 3 : 4);
    return rows;
}

class BoardTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        for (int code = 0; code <= Board::CUBE; ++code)
            textures.push_back(
                engine::Texture::from_image(engine::Image(8, 8, engine::Rgba8{uint8_t(30 * code), 80, 160, 255})));
        cookie = engine::Texture::from_image(engine::Image(8, 8, engine::Rgba8{200, 150, 90, 255}));
        board = std::make_shared<Board>(7);
    }

    // The view set up over `board`, added, centred and reconciled, as the play screen does.
    BoardView& add_view(engine::TextureRef backing = nullptr) {
        auto made = std::make_unique<BoardView>();
        made->setup(board, textures, std::move(backing));
        made->set_cookie_texture(cookie);
        made->set_tile_art(art);
        BoardView& v = root->add_child(std::move(made));
        v.center();
        v.reconcile();
        frame();
        view = &v;
        return v;
    }

    // Global point of a spot inside a cell: (fx, fy) as fractions of the tile.
    engine::Vec2 at_cell(Cell c, float fx = 0.5f, float fy = 0.5f) const {
        return view->global_position() + view->cell_pos(c) + engine::Vec2{fx, fy} * view->tile_size();
    }
    void drag(engine::Vec2 from, engine::Vec2 to) {
        tree->input(engine::PointerEvent{.type = engine::PointerEvent::Type::Drag,
                                         .position = to,
                                         .relative = to - from,
                                         .pointer = 0,
                                         .button = 1});
    }
    // Press at `from`, move through `via` and let go at the last point.
    void gesture(engine::Vec2 from, const std::vector<engine::Vec2>& via) {
        press(from);
        engine::Vec2 last = from;
        for (engine::Vec2 p : via) {
            drag(last, p);
            last = p;
        }
        release(last);
    }

    int tile_children() const {
        int n = 0;
        for (const auto& child : view->children())
            if (dynamic_cast<Tile*>(child.get())) ++n;
        return n;
    }

    // Every cell's tile says what the Board says, and no tile is left over.
    void expect_matches_board() const {
        int expected = 0;
        for (int i = 0; i < Board::CELLS; ++i) {
            const Cell p = Board::cell_at(i);
            const Tile* tile = view->tile_at(p);
            const int code = board->get_cell(p);
            const std::string where = "cell (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
            if (board->is_void(p) || code == Board::EMPTY || (board->is_cookie(p) && !board->is_cookie_anchor(p))) {
                EXPECT_EQ(tile, nullptr) << where;
                continue;
            }
            ++expected;
            ASSERT_NE(tile, nullptr) << where;
            EXPECT_EQ(tile->grid_pos, p) << where;
            EXPECT_NEAR(tile->position().x, view->cell_pos(p).x, 1e-3) << where;
            EXPECT_NEAR(tile->position().y, view->cell_pos(p).y, 1e-3) << where;
            if (board->is_cookie_anchor(p)) {
                EXPECT_EQ(tile->texture(), cookie) << where;
                EXPECT_NEAR(tile->size().x, view->cookie_span(), 1e-3) << where;
                EXPECT_EQ(tile->bite_count(), board->cookie_layers_initial(p) - board->cookie_layers(p)) << where;
                continue;
            }
            EXPECT_EQ(tile->texture(), textures[code]) << where;
            EXPECT_NEAR(tile->size().x, view->tile_size(), 1e-3) << where;
            EXPECT_EQ(tile->ice_layers(), board->ice_layers(p)) << where;
            EXPECT_EQ(tile->cube_level(), board->cube_level(p)) << where;
            const int axis = board->is_nod(p)     ? NodGeometry::AXIS_NOD
                             : board->is_shake(p) ? NodGeometry::AXIS_SHAKE
                                                  : -1;
            EXPECT_EQ(tile->nod_axis(), axis) << where;
            EXPECT_EQ(tile->is_sparkle_cat(), board->is_sparkle(p)) << where;
            EXPECT_EQ(tile->scale(), (engine::Vec2{1, 1})) << where;
        }
        EXPECT_EQ(view->sprite_count(), expected);
        EXPECT_EQ(tile_children(), expected) << "no tile outside the map";
    }

    std::vector<engine::TextureRef> textures;  // by cell value 0..CUBE
    engine::TextureRef cookie;
    std::shared_ptr<TileArt> art = std::make_shared<TileArt>();  // no overlays unless a test loads some
    std::shared_ptr<Board> board;
    BoardView* view = nullptr;  // owned by the tree
};

}  // namespace board_test
