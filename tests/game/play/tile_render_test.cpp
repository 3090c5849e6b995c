#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "scripts/play/nod_geometry.h"
#include "scripts/play/polygon_nod_renderer.h"
#include "scripts/kit/ui_theme.h"
#include "tests/game/play/tile_fixture.h"

namespace {

using TileRender = tiles_test::TileTest;
using engine::Rgba8;

constexpr Rgba8 RED{220, 40, 40, 255};
constexpr Rgba8 BLUE{30, 60, 230, 255};
constexpr Rgba8 GREEN{40, 200, 60, 255};
constexpr Rgba8 WHITE{255, 255, 255, 255};
constexpr float HALF_PI = std::numbers::pi_v<float> / 2;

// The tile stands at (16, 16) with an edge of 64: its centre is at (48, 48).
constexpr int CX = 48, CY = 48;

void expect_color(Rgba8 got, Rgba8 want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
    EXPECT_NEAR(got.a, want.a, tolerance) << what;
}

TEST_F(TileRender, ThePictureIsStretchedOverTheTile) {
    add_tile().set_texture(solid(RED, 8));
    engine::Image image = render();
    expect_color(image.pixel(CX, CY), RED, 2, "centre");
    expect_color(image.pixel(17, 78), RED, 2, "inside the bottom-left corner");
    EXPECT_EQ(image.pixel(14, CY).a, 0) << "left of the tile";
    EXPECT_EQ(image.pixel(CX, 82).a, 0) << "below the tile";
}

TEST_F(TileRender, ATileWithoutAPictureDrawsNothing) {
    add_tile().set_ice(0);
    engine::Image image = render();
    EXPECT_EQ(image.pixel(CX, CY).a, 0);
}

TEST_F(TileRender, IceCoversTheCatAtEightyPercent) {
    Tile& tile = add_tile();
    tile.set_texture(solid(RED));
    tile.set_ice(1);
    expect_color(render().pixel(CX, CY), RED, 2, "no ice picture: the layer is skipped");
    const engine::TextureRef ice = solid(WHITE);
    art->ice = ice;
    const Rgba8 iced = render().pixel(CX, CY);
    expect_color(
        iced,
        {Rgba8{uint8_t(220 * 0.2 + 255 * 0.8), uint8_t(40 * 0.2 + 255 * 0.8), uint8_t(40 * 0.2 + 255 * 0.8), 255}}, 3,
        "iced");
}

TEST_F(TileRender, TwoLayersOfIceCarryTheFlower) {
    Tile& tile = add_tile();
    tile.set_texture(solid(RED));
    const engine::TextureRef ice = solid(WHITE), flower = solid(BLUE);
    art->ice = ice;
    art->flower = flower;
    tile.set_ice(1);
    EXPECT_GT(render().pixel(CX, CY).r, 200) << "one layer: no flower";
    tile.set_ice(2);
    engine::Image image = render();
    expect_color(image.pixel(CX, CY), BLUE, 2, "flower in the middle");
    // The flower is 0.92 of the edge: a rim of about 2.5 px shows the ice.
    EXPECT_GT(image.pixel(16, CY).r, 200) << "ice at the rim";
    expect_color(image.pixel(20, CY), BLUE, 2, "flower inside the rim");
}

struct CubeCase {
    int level;
    bool flower;
    bool bloom;
};

class TileCube : public TileRender, public ::testing::WithParamInterface<CubeCase> {};

TEST_P(TileCube, ShowsItsLevel) {
    Tile& tile = add_tile();
    tile.set_texture(solid(RED));
    const engine::TextureRef flower = solid(BLUE), bloom = solid(GREEN);
    art->flower = flower;
    art->blue_flower = bloom;
    tile.set_cube_level(GetParam().level);
    engine::Image image = render();
    // The flower lies above the bloom; the bloom, turned 36 degrees, reaches past the edges.
    expect_color(image.pixel(CX, CY), GetParam().flower ? BLUE : RED, 2, "middle");
    if (GetParam().bloom) {
        expect_color(image.pixel(86, CY), GREEN, 2, "right of the tile");
        expect_color(image.pixel(CX, 10), GREEN, 2, "above the tile");
        EXPECT_EQ(image.pixel(86, 86).a, 0) << "the turned square leaves the corner";
    } else {
        EXPECT_EQ(image.pixel(86, CY).a, 0) << "nothing past the tile";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TileCube,
                         ::testing::Values(CubeCase{0, false, false}, CubeCase{1, false, false},
                                           CubeCase{2, true, false}, CubeCase{3, true, true}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST_F(TileRender, MissingFlowersAreSkipped) {
    Tile& tile = add_tile();
    tile.set_texture(solid(RED));
    tile.set_cube_level(3);
    tile.set_ice(2);
    engine::Image image = render();
    expect_color(image.pixel(CX, CY), RED, 2, "picture only");
    EXPECT_EQ(image.pixel(86, CY).a, 0);
}

// A picture red above and blue below, to see where the tilt moves its parts.
engine::TextureRef two_tone() {
    engine::Image image(32, 32, RED);
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 32; ++x) image.set_pixel(x, y, BLUE);
    return engine::Texture::from_image(image);
}

class TileTilt : public TileRender {
protected:
    // The two-tone line cat at the top of its swing, 0.6 rad.
    engine::Image render_tilted(int axis) {
        Tile& tile = add_tile();
        tile.set_texture(two_tone());
        tile.set_nod(axis);
        tile.nod_phase = HALF_PI;
        tile.nod_amp = 0.6f;
        return render();
    }
};

TEST_F(TileTilt, ANoddingLineCatLeansItsHeadOverTheHinge) {
    const engine::Image image = render_tilted(NodGeometry::AXIS_NOD);
    // The top leans toward the viewer: wider than the tile; the bottom swings up and in.
    expect_color(image.pixel(12, 22), RED, 12, "top reaches past the left edge");
    expect_color(image.pixel(84, 22), RED, 12, "and past the right edge");
    // (The middle column holds the down chevron.)
    EXPECT_EQ(image.pixel(30, 78).a, 0) << "the bottom lifted";
    expect_color(image.pixel(30, 72), BLUE, 12, "above the lifted bottom");
    // The hinge row, 70 % down, stays where it was.
    expect_color(image.pixel(17, 16 + 45), BLUE, 12, "hinge at the edge");
}

TEST_F(TileTilt, AShakingLineCatTurnsItsHead) {
    const engine::Image image = render_tilted(NodGeometry::AXIS_SHAKE);
    // The right side comes nearer and grows taller, the left one shrinks and moves in.
    expect_color(image.pixel(76, 14), RED, 12, "right side above the tile");
    EXPECT_EQ(image.pixel(18, 18).a, 0) << "left side drawn in";
}

TEST_F(TileRender, WithoutAmplitudeALineCatShowsItsPlainPictureAndItsChevrons) {
    Tile& plain = add_tile();
    plain.set_texture(two_tone());
    const engine::Image flat = render();
    plain.set_nod(NodGeometry::AXIS_SHAKE);
    plain.nod_phase = 5;  // the chevrons half way out, fully opaque
    plain.nod_amp = 0;
    const engine::Image line = render();
    // Away from the chevrons (they stand at mid-height) the picture is the plain one.
    for (int y = 16; y < 80; y += 3) {
        if (y >= 36 && y <= 60) continue;
        for (int x = 16; x < 80; x += 3) EXPECT_EQ(line.pixel(x, y), flat.pixel(x, y)) << x << "," << y;
    }
    // The right chevron's tip at the edge plus 7.5 px, white.
    expect_color(line.pixel(16 + 64 + 7, CY), WHITE, 40, "right chevron tip");
    expect_color(line.pixel(16 - 7 - 1, CY), WHITE, 40, "left chevron tip");
    EXPECT_EQ(flat.pixel(16 + 64 + 7, CY).a, 0);
}

TEST_F(TileRender, ChevronsFadeOutAtTheEndOfTheirCycle) {
    Tile& tile = add_tile();
    tile.set_texture(solid(RED));
    tile.set_nod(NodGeometry::AXIS_NOD);
    tile.nod_phase = 9.99f;  // alpha near zero, close to the tip's farthest point
    engine::Image image = render();
    EXPECT_LT(image.pixel(CX, 16 - 9).a, 10);
    tile.nod_phase = 5;
    expect_color(render().pixel(CX, 16 - 8), WHITE, 40, "top chevron mid cycle");
}

TEST_F(TileRender, AnInstalledNodRendererDrawsEveryTiltedPicture) {
    Tile& tile = add_tile();
    tile.set_texture(solid(RED));
    tile.set_nod(NodGeometry::AXIS_NOD);
    tile.nod_amp = 0.4f;
    art->nod_renderer = std::make_unique<NodRenderer>();  // draws nothing
    const engine::Image hooked = render();
    art->nod_renderer = std::make_unique<PolygonNodRenderer>();
    EXPECT_EQ(hooked.pixel(CX, CY).a, 0);
    expect_color(render().pixel(CX, CY), RED, 2, "the game's renderer back");
}

// The tilted picture drawn strip by strip as separate polygons: what the game's renderer must
// draw pixel for pixel.
class StripByStripRenderer : public NodRenderer {
public:
    void draw(engine::Canvas& canvas, const engine::Texture* texture, engine::Vec2 size, int axis, float phase,
              float amp) override {
        for (const NodGeometry::Strip& strip :
             NodGeometry::strips(size, axis, amp * std::sin(phase), FOCAL, PIVOT, STRIPS))
            canvas.draw_textured_polygon(strip.points, strip.uvs, *texture);
    }
};

TEST_F(TileRender, TheTiltedPictureIsTheSameAsItsStripsDrawnOneByOne) {
    // Four colours in quadrants, so any texel out of place shows.
    engine::Image picture(32, 32, RED);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x >= 16 || y >= 16) picture.set_pixel(x, y, x >= 16 && y >= 16 ? WHITE : x >= 16 ? GREEN : BLUE);
    Tile& tile = add_tile();
    tile.set_texture(engine::Texture::from_image(picture));
    for (int axis : {NodGeometry::AXIS_NOD, NodGeometry::AXIS_SHAKE})
        for (float phase : {0.4f, 1.9f, 4.4f}) {
            tile.set_nod(axis);
            tile.nod_amp = 0.75f;
            tile.nod_phase = phase;
            art->nod_renderer = std::make_unique<StripByStripRenderer>();
            const engine::Image expected = render();
            art->nod_renderer = std::make_unique<PolygonNodRenderer>();
            const engine::Image image = render();
            int differing = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) differing += !(image.pixel(x, y) == expected.pixel(x, y));
            EXPECT_EQ(differing, 0) << "axis " << axis << " phase " << phase;
        }
}

TEST_F(TileRender, SelectionBracketsStandOutsideTheCornersAndBlink) {
    Tile& tile = add_tile();
    tile.set_selected(true);
    engine::Image image = render();
    // The corner point is 5 % outside the tile; the arm runs 22 % of the edge from it.
    const int m = 16 - 3;
    const Rgba8 gold{246, 185, 59, 255};
    expect_color(image.pixel(m + 8, m), gold, 30, "top-left arm");
    expect_color(image.pixel(m, m + 8), gold, 30, "top-left arm down");
    expect_color(image.pixel(96 - m - 8 - 1, 96 - m - 1), gold, 30, "bottom-right arm");
    EXPECT_EQ(image.pixel(CX, m).a, 0) << "no bracket mid-edge";
    EXPECT_EQ(image.pixel(m + 20, m).a, 0) << "past the arm";
    frame(int(std::lround(4.75 * 60)));  // the bottom of the first blink
    EXPECT_LT(render().pixel(m + 8, m).a, 20) << "faded out mid blink";
    tile.set_selected(false);
    EXPECT_EQ(render().pixel(m + 8, m).a, 0);
}

TEST_F(TileRender, SparkleWashesTheTileGold) {
    Tile& tile = add_tile();
    tile.set_texture(solid({0, 0, 0, 255}));
    tile.set_sparkle(true);
    engine::Image image = render();
    // Every pixel gets at least the warm wash at 10 %; sparks add more.
    long lit = 0, red = 0, blue = 0;
    for (int y = 17; y < 79; ++y) {
        for (int x = 17; x < 79; ++x) {
            Rgba8 p = image.pixel(x, y);
            EXPECT_GE(p.r, 22) << x << "," << y;
            lit += p.r > 60;
            red += p.r, blue += p.b;
        }
    }
    EXPECT_GT(lit, 0) << "some spark glows";
    EXPECT_GT(red, blue) << "warm overall";
    tile.set_sparkle(false);
    expect_color(render().pixel(CX, CY), {0, 0, 0, 255}, 1, "plain again");
}

}  // namespace
