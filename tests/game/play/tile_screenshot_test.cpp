// Pictures of tiles in every state under each cat-art set, on the play screen's background
// and cell backing, for a person to look at: tiles_states_<set>.png.

#include <gtest/gtest.h>

#include <string>

#include "scripts/rules/board.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/nod_geometry.h"
#include "scripts/kit/ui_theme.h"
#include "tests/game/play/tile_fixture.h"

namespace {

constexpr float CELL = 60;
constexpr float INSET = 2;
constexpr int COLUMNS = 6, ROWS = 6;
constexpr engine::Vec2 BOARD{30, 30};
const char* const SET_NAMES[] = {"classic", "wood", "retro"};
const engine::Vec2 SHOT{BOARD.x * 2 + CELL * COLUMNS, BOARD.y * 2 + CELL* ROWS};
// RGB distance of two cats' mean colours; the wood set's nearest pair sits at 28 today.
constexpr float MIN_CAT_DISTANCE = 24;

// The background and the backing square of every cell, as the board view lays them.
class Backdrop : public engine::Control {
public:
    explicit Backdrop(const GameAssets& assets) : _assets(assets) {}
    void draw(engine::Canvas& canvas) override {
        if (_assets.bg) UITheme::draw_cover(canvas, *_assets.bg, {{0, 0}, size()});
        if (!_assets.backing) return;
        for (int y = 0; y < ROWS; ++y)
            for (int x = 0; x < COLUMNS; ++x) canvas.draw_texture(*_assets.backing, {cell_origin(x, y), {CELL, CELL}});
    }
    static engine::Vec2 cell_origin(int x, int y) { return BOARD + engine::Vec2{x * CELL, y * CELL}; }

private:
    const GameAssets& _assets;
};

class TileScreenshot : public tiles_test::TileTest, public ::testing::WithParamInterface<int> {
protected:
    Tile& place(int x, int y, int code, int cells = 1) {
        auto tile = std::make_unique<Tile>();
        tile->grid_pos = {x, y};
        tile->set_texture(code >= 0 ? assets.cat_textures[code] : assets.cookie_goal);
        tile->set_art(assets.tile_art);
        const float edge = CELL * cells - 2 * INSET;
        tile->set_size({edge, edge});
        Tile& added = add(std::move(tile), Backdrop::cell_origin(x, y) + engine::Vec2{INSET, INSET}, {edge, edge});
        placed.push_back(&added);
        return added;
    }
    GameAssets assets;
    std::vector<Tile*> placed;  // owned by the tree
};

TEST_P(TileScreenshot, EveryState) {
    assets.load_all(GetParam());
    add(std::make_unique<Backdrop>(assets), {0, 0}, SHOT);

    // Row 0: the five cats and the rainbow.
    std::vector<Tile*> first_row;
    for (int color = 0; color < Board::COLORS; ++color) first_row.push_back(&place(color, 0, color));
    place(5, 0, Board::RAINBOW);
    // Row 1: line cats mid-tilt both ways, a calm one showing only chevrons, sparkle cats.
    Tile& nod = place(0, 1, 0);
    nod.set_nod(NodGeometry::AXIS_NOD);
    nod.nod_amp = 0.4f, nod.nod_phase = 1.3f;
    Tile& shake = place(1, 1, 1);
    shake.set_nod(NodGeometry::AXIS_SHAKE);
    shake.nod_amp = 0.75f, shake.nod_phase = 4.4f;
    Tile& calm = place(2, 1, 2);
    calm.set_nod(NodGeometry::AXIS_SHAKE);
    calm.nod_phase = 6.0f;
    place(3, 1, 3).set_sparkle(true);
    place(4, 1, 4).set_sparkle(true);
    place(5, 1, 0).set_selected(true);
    // Row 2: ice of one and two layers, cubes of three levels.
    place(0, 2, 1).set_ice(1);
    place(1, 2, 3).set_ice(2);
    for (int level = 1; level <= 3; ++level) place(1 + level, 2, Board::CUBE).set_cube_level(level);
    Tile& iced_line = place(5, 2, 4);
    iced_line.set_ice(1);
    iced_line.set_nod(NodGeometry::AXIS_NOD);
    iced_line.nod_phase = 3;
    // Rows 3-5: cookies, whole and bitten.
    place(0, 3, -1, 2);
    place(2, 3, -1, 2).set_cookie_bites(3, 2 * 101 + 3 * 337 + 7);
    place(4, 3, -1, 2).set_cookie_bites(8, 4 * 101 + 3 * 337 + 7);
    place(0, 5, 2);
    place(1, 5, 3).set_selected(true);
    place(2, 5, 0).set_ice(2);
    place(3, 5, 1).set_sparkle(true);
    place(4, 5, Board::CUBE).set_cube_level(3);
    place(5, 5, Board::RAINBOW).set_selected(true);
    frame(40);  // sparks under way, the chomps done

    const engine::Image image = shoot_as(std::string("tiles_states_") + SET_NAMES[GetParam()], SHOT);
    // Each cat of the first row shows in its own cell, and the five tell apart by colour.
    std::vector<engine::Rgba8> colours;
    for (Tile* cat : first_row) {
        const std::vector<bool> ink = ink_of(*cat, SHOT);
        const engine::Vec2 cell = Backdrop::cell_origin(cat->grid_pos.x, cat->grid_pos.y);
        EXPECT_TRUE(
            picture::lies_inside(picture::ink_box(ink, image.width()), picture::pixels_of({cell, {CELL, CELL}})))
            << "cat " << cat->grid_pos.x;
        colours.push_back(picture::mean_colour(image, ink));
    }
    for (size_t a = 0; a < colours.size(); ++a)
        for (size_t b = a + 1; b < colours.size(); ++b)
            EXPECT_GT(picture::colour_distance(colours[a], colours[b]), MIN_CAT_DISTANCE)
                << "cats " << a << " and " << b << ": " << picture::describe(colours[a]) << " "
                << picture::describe(colours[b]);
    // Every tile shows whole inside the picture.
    for (Tile* tile : placed)
        EXPECT_TRUE(picture::lies_inside(ink_box_of(*tile), picture::window(image)))
            << tile->grid_pos.x << "," << tile->grid_pos.y;
}

// Line cats tilting at the detonation amplitude and a bitten cookie, large enough to judge
// the strips' seams and the teeth of the bites.
TEST_F(TileScreenshot, UpClose) {
    assets.load_all();
    constexpr float BIG = 150;
    const engine::Vec2 shot{BIG * 3 + 40, BIG + 60};  // room for the tilt above and below
    add(std::make_unique<Backdrop>(assets), {0, 0}, shot);
    const int axes[2] = {NodGeometry::AXIS_NOD, NodGeometry::AXIS_SHAKE};
    Tile* tiles[2] = {};
    for (int i = 0; i < 2; ++i) {
        Tile& tile = *(tiles[i] = &add(std::make_unique<Tile>(), {10 + i * (BIG + 10), 30}, {BIG, BIG}));
        tile.set_texture(assets.cat_textures[i]);
        tile.set_art(assets.tile_art);
        tile.set_nod(axes[i]);
        tile.nod_amp = 0.75f;
        tile.nod_phase = 1.2f;
    }
    Tile& cookie = add(std::make_unique<Tile>(), {30 + 2 * (BIG + 10) - 20, 30}, {BIG, BIG});
    cookie.set_texture(assets.cookie_goal);
    cookie.set_cookie_bites(4, 5 * 101 + 2 * 337 + 7);
    frame(20);
    shoot_as("tiles_up_close", shot);
    // Tilted at full amplitude, the line cats stay inside the picture, each clear of the other.
    const engine::PixelRect nod_ink = ink_box_of(*tiles[0]), shake_ink = ink_box_of(*tiles[1]);
    const engine::PixelRect picture_box = picture::pixels_of({{0, 0}, shot});
    EXPECT_TRUE(picture::lies_inside(nod_ink, picture_box));
    EXPECT_TRUE(picture::lies_inside(shake_ink, picture_box));
    EXPECT_TRUE(picture::keeps_clear(nod_ink, shake_ink));
    EXPECT_TRUE(picture::lies_inside(ink_box_of(cookie), picture_box));
}

INSTANTIATE_TEST_SUITE_P(CatArtSets, TileScreenshot,
                         ::testing::Values(CatArt::VARIANT_CLASSIC, CatArt::VARIANT_WOOD, CatArt::VARIANT_RETRO),
                         [](const auto& info) { return SET_NAMES[info.param]; });

}  // namespace
