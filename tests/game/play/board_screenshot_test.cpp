// A fitted board on the real art, for a person to look at: obstacles (voids, ice, cubes, a
// bitten cookie, an empty cell, which must read as a hollow), specials (line cats both ways,
// sparkle, rainbow) and a selection, on the play screen's background: board_fitted_<width>.png.

#include <string>

#include "scripts/play/game_assets.h"
#include "tests/game/play/art_measure.h"
#include "scripts/kit/ui_theme.h"
#include "tests/game/play/board_fixture.h"

namespace {

class Background : public engine::Control {
public:
    explicit Background(engine::TextureRef bg) : _bg(std::move(bg)) { set_mouse_filter(MouseFilter::Ignore); }
    void draw(engine::Canvas& canvas) override {
        if (_bg) UITheme::draw_cover(canvas, *_bg, {{0, 0}, size()});
    }

private:
    engine::TextureRef _bg;
};

class BoardScreenshot : public board_test::BoardTest, public ::testing::WithParamInterface<float> {};

TEST_P(BoardScreenshot, FittedBoardWithObstaclesAndSpecials) {
    const engine::Vec2 viewport{GetParam(), 960};
    tree->set_visible_size(viewport);
    GameAssets assets;
    assets.load_all();
    textures = assets.cat_textures;
    cookie = assets.cookie_goal;
    art = assets.tile_art;
    ASSERT_TRUE(assets.backing);

    board->load_grid(board_test::plain_rows());
    for (int y = 0; y < Board::HEIGHT; ++y) {
        board->set_cell({0, y}, Board::VOID);  // a void margin on the left: centred on the rest
        if (y < 2) board->set_cell({8, y}, Board::VOID);
    }
    board->set_ice({2, 0}, 1);
    board->set_ice({3, 0}, 2);
    board->set_cube({5, 1}, 1);
    board->set_cube({6, 1}, 2);
    board->set_cube({7, 1}, 3);
    board->set_cookie({2, 3}, 6);
    board->peel_cookies({{2, 3}});
    board->peel_cookies({{2, 3}});
    board->set_line_clear({5, 4}, Board::NOD, 2);
    board->set_line_clear({6, 5}, Board::SHAKE, 0);
    board->set_sparkle({3, 6}, 4);
    board->set_cell({7, 7}, Board::RAINBOW);
    board->set_cell({5, 8}, Board::EMPTY);
    board->set_ice({4, 7}, 1);

    add(std::make_unique<Background>(assets.bg), {0, 0}, viewport);
    add_view(assets.backing);
    view->tile_at({4, 2})->set_selected(true);
    frame(10);
    expect_matches_board();

    const int width = int(GetParam());
    const engine::Image shot = shoot_as("board_fitted_" + std::to_string(width), viewport);
    // The void column shows the background, not a backing square: the board sits centred on
    // its eight playable columns.
    const engine::Vec2 lo = view->global_position() + view->cell_pos({1, 0});
    const engine::Vec2 hi =
        view->global_position() + view->cell_pos({8, 8}) + engine::Vec2{view->tile_size(), view->tile_size()};
    EXPECT_NEAR((lo.x + hi.x) / 2, viewport.x / 2, 0.5f);
    // The whole board shows inside the window, and nothing of it over the void column.
    const std::vector<bool> ink = ink_of(*view, viewport);
    const engine::PixelRect board_ink = picture::ink_box(ink, shot.width());
    EXPECT_TRUE(picture::lies_inside(board_ink, picture::window(shot)));
    const float tile = view->tile_size();
    const engine::Vec2 void_top = view->global_position() + view->cell_pos({0, 0});
    const engine::Vec2 void_end = view->global_position() + view->cell_pos({0, 8}) + engine::Vec2{tile, tile};
    const engine::PixelRect void_middle = picture::middle(picture::pixels_of({void_top, void_end - void_top}), 0.6f);
    EXPECT_EQ(picture::count_set(ink, shot.width(), void_middle), 0) << picture::describe(void_middle);
    // The playable cells all show: the ink spans columns 1 to 8 and rows 0 to 8.
    EXPECT_TRUE(picture::lies_inside(picture::middle(picture::pixels_of({lo, hi - lo}), 0.95f), board_ink));
    // The empty cell reads as a hollow: plainly unlike a cell's backing square, a cell with a
    // cat, and the background the void column shows.
    using art_test::ArtMeasure;
    const auto cell_colour = [&](Cell c) {
        const engine::Vec2 at = view->global_position() + view->cell_pos(c);
        return ArtMeasure::mean_lab(shot.sub_image(picture::middle(picture::pixels_of({at, {tile, tile}}), 0.8f)));
    };
    const art_test::Lab hollow = cell_colour({5, 8});
    const std::optional<engine::Image> backing = engine::Image::load(GameAssets::BACKING_TEXTURE_PATH);
    ASSERT_TRUE(backing);
    constexpr float PLAINLY = 15;  // CIE76
    EXPECT_GE(ArtMeasure::delta_e(hollow, ArtMeasure::mean_lab(*backing)), PLAINLY) << "like a backing square";
    EXPECT_GE(ArtMeasure::delta_e(hollow, cell_colour({4, 8})), PLAINLY) << "like a cat";
    EXPECT_GE(ArtMeasure::delta_e(hollow, cell_colour({0, 4})), PLAINLY) << "like the background";
}

INSTANTIATE_TEST_SUITE_P(Widths, BoardScreenshot, ::testing::Values(540.0f, 360.0f),
                         [](const auto& info) { return std::to_string(int(info.param)); });

}  // namespace
