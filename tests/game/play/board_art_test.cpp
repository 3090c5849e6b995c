// The packaged board art as a player meets it: every cat about as wide as tall, the five
// cats of each set told apart by colour, the overlays kept inside their cell, ice that
// plainly frosts the cat it holds, and the cube readable as a lit block at the board's and
// the goal tray's sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "scripts/play/cat_art.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/goal_tray.h"
#include "scripts/rules/board.h"
#include "tests/game/play/art_measure.h"
#include "tests/game/play/tile_fixture.h"
#include "tests/support/picture_checks.h"

namespace {

using art_test::ArtMeasure;

const char* const SET_NAMES[] = {"classic", "wood", "retro"};

class CatPictures : public ::testing::TestWithParam<int> {
protected:
    engine::Image cat(int color) const {
        std::optional<engine::Image> image = engine::Image::load(CatArt::cat_path(GetParam(), color));
        EXPECT_TRUE(image) << CatArt::cat_path(GetParam(), color);
        return image ? *image : engine::Image{};
    }
};

TEST_P(CatPictures, EveryCatIsAboutAsWideAsTall) {
    for (int color = 0; color < Board::COLORS; ++color) {
        const art_test::InkBox box = ArtMeasure::ink_box(cat(color));
        ASSERT_FALSE(box.empty()) << CatArt::cat_path(GetParam(), color);
        EXPECT_GE(box.aspect(), 0.85f) << CatArt::cat_path(GetParam(), color);
        EXPECT_LE(box.aspect(), 1.15f) << CatArt::cat_path(GetParam(), color);
    }
}

TEST_P(CatPictures, TheFiveMeanColoursAreClearlyApart) {
    constexpr float MIN_DELTA_E = 25;  // CIE76; about ten times what the eye just notices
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
    art = assets.tile_art;
    ASSERT_TRUE(art->flower && art->blue_flower);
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

// The pixels of `image` where `mask` is opaque, the rest cleared: the cat's own pixels.
engine::Image masked(const engine::Image& image, const engine::Image& mask) {
    engine::Image out = image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (mask.pixel(x, y).a <= 200) out.set_pixel(x, y, {0, 0, 0, 0});
    return out;
}

// How closely the light and dark of two pictures follow each other over `mask`'s opaque
// pixels (Pearson's r of their luminance): the face's features still where they were.
float luminance_correlation(const engine::Image& a, const engine::Image& b, const engine::Image& mask) {
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (mask.pixel(x, y).a <= 200) continue;
            const double la = ArtMeasure::luminance(a.pixel(x, y)), lb = ArtMeasure::luminance(b.pixel(x, y));
            sa += la, sb += lb, saa += la * la, sbb += lb * lb, sab += la * lb, ++n;
        }
    const double cov = sab / n - sa / n * sb / n;
    return float(cov / std::sqrt((saa / n - sa / n * sa / n) * (sbb / n - sb / n * sb / n)));
}

// The mean RGB distance of two pictures over `mask`'s opaque pixels, pixel by pixel.
float mean_distance(const engine::Image& a, const engine::Image& b, const engine::Image& mask) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (mask.pixel(x, y).a > 200) sum += picture::colour_distance(a.pixel(x, y), b.pixel(x, y)), ++n;
    return n ? float(sum / n) : 0;
}

// The middle of a cat's picture, where its face is: its opaque pixels in the central half.
engine::Image face_of(const engine::Image& cat) {
    engine::Image face = cat;
    const int w = cat.width(), h = cat.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < w / 4 || x >= w * 3 / 4 || y < h / 4 || y >= h * 3 / 4) face.set_pixel(x, y, {0, 0, 0, 0});
    return face;
}

// How far apart two colours' hues lie, in degrees: frost lightens a cat and pales it, but its
// hue is what tells it from the others.
float hue_distance(art_test::Lab x, art_test::Lab y) {
    const float d = std::fabs(std::atan2(x.b, x.a) - std::atan2(y.b, y.a)) * 180 / 3.14159265f;
    return std::min(d, 360 - d);
}

class IceArt : public tiles_test::TileTest, public ::testing::WithParamInterface<int> {};

// One layer of ice over each cat of every set at the board's size: the cat's pixels change
// clearly (the
// old faint glass washes them by 50 to 72 on average), and it stays the same cat, its hue
// nearer its own bare hue than any other cat's and its face's light and dark in place.
TEST_P(IceArt, FrostsTheCatClearlyAndKeepsItRecognisable) {
    constexpr float MIN_FROST = 80;       // mean RGB distance of a cat's pixels, bare to iced
    constexpr float MIN_LIKENESS = 0.7f;  // luminance correlation of the face, bare to iced
    GameAssets assets;
    assets.load_all(GetParam());
    art = assets.tile_art;
    Tile& tile = add_tile();
    engine::Image bare[Board::COLORS];
    art_test::Lab bare_colour[Board::COLORS];
    for (int color = 0; color < Board::COLORS; ++color) {
        tile.set_texture(assets.cat_textures[color]);
        frame();
        bare[color] = render();
        bare_colour[color] = ArtMeasure::mean_lab(bare[color]);
    }
    tile.set_ice(1);
    for (int color = 0; color < Board::COLORS; ++color) {
        SCOPED_TRACE(color);
        tile.set_texture(assets.cat_textures[color]);
        frame();
        const engine::Image iced = render();
        EXPECT_GE(mean_distance(iced, bare[color], bare[color]), MIN_FROST) << "the ice hardly shows";
        const art_test::Lab frosted = ArtMeasure::mean_lab(masked(iced, bare[color]));
        for (int other = 0; other < Board::COLORS; ++other) {
            if (other == color) continue;
            EXPECT_LT(hue_distance(frosted, bare_colour[color]), hue_distance(frosted, bare_colour[other]))
                << "reads as cat " << other;
        }
        EXPECT_GE(luminance_correlation(iced, bare[color], face_of(bare[color])), MIN_LIKENESS);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, IceArt,
                         ::testing::Values(CatArt::VARIANT_CLASSIC, CatArt::VARIANT_WOOD, CatArt::VARIANT_RETRO),
                         [](const auto& info) { return SET_NAMES[info.param]; });

// The share of a line's samples across a picture that differ from both their neighbours
// `off` pixels to either side of it: a drawn line, not a smooth face.
float line_share(const engine::Image& image, engine::Vec2 from, engine::Vec2 to, engine::Vec2 off) {
    constexpr int SAMPLES = 40;
    constexpr float DIFFERENT = 60;  // RGB distance
    int lined = 0;
    for (int i = 0; i < SAMPLES; ++i) {
        const engine::Vec2 p = from + (to - from) * ((float(i) + 0.5f) / SAMPLES);
        auto at = [&](engine::Vec2 q) { return image.pixel(int(q.x), int(q.y)); };
        const engine::Rgba8 on = at(p);
        lined += picture::colour_distance(on, at(p + off)) > DIFFERENT &&
                 picture::colour_distance(on, at(p - off)) > DIFFERENT;
    }
    return float(lined) / SAMPLES;
}

// The cube at the board's cell and at the goal tray's icon size: no line runs across it
// corner to corner, and it reads as a block lit from above, its top face lighter than its
// front.
TEST(CubeArt, ReadsAsALitBlockWithoutADiagonal) {
    std::optional<engine::Image> cube = engine::Image::load(GameAssets::CUBE_TEXTURE_PATH);
    ASSERT_TRUE(cube);
    for (int size : {112, int(GoalTray::ICON_SIZE)}) {
        SCOPED_TRACE(size);
        const engine::Image icon = cube->resized(size, size);
        const float s = float(size), lo = 0.35f * s, hi = 0.65f * s, off = 0.08f * s;
        EXPECT_LT(line_share(icon, {lo, hi}, {hi, lo}, {off, off}), 0.3f) << "a line from bottom left to top right";
        EXPECT_LT(line_share(icon, {lo, lo}, {hi, hi}, {off, -off}), 0.3f) << "a line from top left to bottom right";
        const art_test::InkBox box = ArtMeasure::ink_box(icon);
        const float w = float(box.right - box.left + 1), h = float(box.bottom - box.top + 1);
        auto mean_luminance = [&](float top, float bottom) {
            double sum = 0;
            int n = 0;
            for (int y = box.top + int(top * h); y < box.top + int(bottom * h); ++y)
                for (int x = box.left + int(0.3f * w); x < box.left + int(0.7f * w); ++x)
                    sum += ArtMeasure::luminance(icon.pixel(x, y)), ++n;
            return n ? sum / n : 0;
        };
        EXPECT_GT(mean_luminance(0.1f, 0.22f), mean_luminance(0.45f, 0.8f) + 0.1) << "no lit top face";
    }
}

}  // namespace
