// The packaged board art as a player meets it: every cat about as wide as tall, the five
// cats of each set told apart by colour, the overlays kept inside their cell, and the cube
// readable at the goal tray's size.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "scripts/play/cat_art.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/goal_tray.h"
#include "scripts/rules/board.h"
#include "tests/game/play/art_measure.h"
#include "tests/game/play/tile_fixture.h"

namespace {

using art_test::ArtMeasure;

const char* const SET_NAMES[] = {"classic", "wood", "retro"};

class CatPictures : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { CatArt::variant = CatArt::VARIANT_CLASSIC; }

    static engine::Image cat(int color) {
        std::optional<engine::Image> image = engine::Image::load(CatArt::cat_path(color));
        EXPECT_TRUE(image) << CatArt::cat_path(color);
        return image ? *image : engine::Image{};
    }
};

TEST_P(CatPictures, EveryCatIsAboutAsWideAsTall) {
    CatArt::variant = GetParam();
    for (int color = 0; color < Board::COLORS; ++color) {
        const art_test::InkBox box = ArtMeasure::ink_box(cat(color));
        ASSERT_FALSE(box.empty()) << CatArt::cat_path(color);
        EXPECT_GE(box.aspect(), 0.85f) << CatArt::cat_path(color);
        EXPECT_LE(box.aspect(), 1.15f) << CatArt::cat_path(color);
    }
}

TEST_P(CatPictures, TheFiveMeanColoursAreClearlyApart) {
    constexpr float MIN_DELTA_E = 25;  // CIE76; about ten times what the eye just notices
    CatArt::variant = GetParam();
    art_test::Lab means[Board::COLORS];
    for (int color = 0; color < Board::COLORS; ++color) means[color] = ArtMeasure::mean_lab(cat(color));
    for (int i = 0; i < Board::COLORS; ++i)
        for (int j = i + 1; j < Board::COLORS; ++j)
            EXPECT_GE(ArtMeasure::delta_e(means[i], means[j]), MIN_DELTA_E) << "cats " << i << " and " << j;
}

INSTANTIATE_TEST_SUITE_P(Sets, CatPictures,
                         ::testing::Values(CatArt::VARIANT_CLASSIC, CatArt::VARIANT_WOOD, CatArt::VARIANT_RETRO),
                         [](const auto& info) { return SET_NAMES[info.param]; });

// A tile's picture with its overlays, rendered alone over a transparent ground.
struct OverlayCase {
    const char* name;
    int code;  // the tile's picture: a cat colour or Board::CUBE
    int ice_layers;
    int cube_level;
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayInk : public tiles_test::TileTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayInk, StaysInsideItsCell) {
    constexpr engine::Vec2 AT{16, 16};
    GameAssets assets;
    assets.load_all();
    ASSERT_TRUE(Tile::flower_texture.lock() && Tile::blue_flower_texture.lock());
    Tile& tile = add_tile(AT);
    tile.set_texture(assets.cat_textures[GetParam().code]);
    tile.set_ice(GetParam().ice_layers);
    tile.set_cube_level(GetParam().cube_level);
    frame();
    const art_test::InkBox box = ArtMeasure::ink_box(render({96, 96}), 16);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, int(AT.x));
    EXPECT_GE(box.top, int(AT.y));
    EXPECT_LT(box.right, int(AT.x + EDGE));
    EXPECT_LT(box.bottom, int(AT.y + EDGE));
}

INSTANTIATE_TEST_SUITE_P(Overlays, OverlayInk,
                         ::testing::Values(OverlayCase{"flower_on_ice", 2, 2, 0},
                                           OverlayCase{"cube_level_2", Board::CUBE, 0, 2},
                                           OverlayCase{"cube_level_3", Board::CUBE, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CubeIcon, ReadsAsABlockAtTheGoalTraySize) {
    std::optional<engine::Image> cube = engine::Image::load(GameAssets::CUBE_TEXTURE_PATH);
    ASSERT_TRUE(cube);
    const int size = int(GoalTray::ICON_SIZE);
    const engine::Image icon = cube->resized(size, size);
    // A square silhouette that fills its icon, and light parts that stand out from dark ones
    // at least as strongly as body text from its ground.
    EXPECT_GE(ArtMeasure::opaque_share(icon), 0.7f);
    EXPECT_GE(ArtMeasure::quartile_contrast(icon), 4.5f);
}

}  // namespace
