// Soft discs against the canvas's own circles, drawn off-screen: the same coverage,
// nothing lit beyond the circle's outline, and the board's atlas page carries them.

#include <gtest/gtest.h>

#include <cstdlib>

#include "scripts/play/game_assets.h"
#include "scripts/play/soft_discs.h"
#include "tests/game/play/tile_fixture.h"

namespace {

using SoftDiscsTest = tiles_test::TileTest;

// One white disc in the middle of the control, by the canvas or by the strip.
class Disc : public engine::Control {
public:
    Disc(float radius, bool soft) : _radius(radius), _soft(soft) {}
    void draw(engine::Canvas& canvas) override {
        const engine::Vec2 centre = size() * 0.5f + engine::Vec2{0.3f, 0.2f};  // off the pixel grid
        if (!_soft) return canvas.draw_circle(centre, _radius, {1, 1, 1, 1});
        if (!_strip) _strip = SoftDiscs::strip();
        SoftDiscs::draw(canvas, *_strip, centre, _radius, {1, 1, 1, 1});
    }

private:
    float _radius;
    bool _soft;
    engine::TextureRef _strip;
};

struct Compared {
    long canvas_alpha = 0, soft_alpha = 0;
    int largest = 0;      // largest difference of one pixel's alpha
    int lit_outside = 0;  // pixels the soft disc lights where the circle left none
};

struct DiscCase {
    float radius;    // px
    float coverage;  // allowed share of difference in summed opacity
};

class SoftDiscsMatch : public SoftDiscsTest, public ::testing::WithParamInterface<DiscCase> {
protected:
    Compared compare(float radius) {
        const engine::Vec2 box{2 * radius + 8, 2 * radius + 8};
        Disc& circle = add(std::make_unique<Disc>(radius, false), {0, 0}, box);
        const engine::Image want = render(box);
        circle.queue_free();
        add(std::make_unique<Disc>(radius, true), {0, 0}, box);
        const engine::Image got = render(box);
        Compared c;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x) {
                const int a = want.pixel(x, y).a, b = got.pixel(x, y).a;
                c.canvas_alpha += a, c.soft_alpha += b;
                c.largest = std::max(c.largest, std::abs(a - b));
                c.lit_outside += a == 0 && b > 0;
            }
        return c;
    }
};

TEST_P(SoftDiscsMatch, LooksLikeTheCanvasCircle) {
    const Compared c = compare(GetParam().radius);
    ASSERT_GT(c.canvas_alpha, 0);
    EXPECT_NEAR(double(c.soft_alpha), double(c.canvas_alpha), GetParam().coverage * double(c.canvas_alpha))
        << "coverage";
    // The canvas's rim shades across its ring's triangles, not along the radius: up to a
    // quarter off at a pixel between two of its corners.
    EXPECT_LE(c.largest, 70) << "a rim pixel";
    // Small discs go through the canvas's own octagon: nothing beyond it is touched.
    if (GetParam().radius < 5) {
        EXPECT_EQ(c.lit_outside, 0);
    }
}

// From a dot of the thinnest chevron pass up to spark glows, and one past the largest disc
// in the strip (drawn by the canvas itself). Below 2 px the canvas's octagon, solid to half
// a pixel inside, holds noticeably more than a round rim.
INSTANTIATE_TEST_SUITE_P(Radii, SoftDiscsMatch,
                         ::testing::Values(DiscCase{1.0f, 0.2f}, DiscCase{1.4f, 0.2f}, DiscCase{2.9f, 0.06f},
                                           DiscCase{4.1f, 0.06f}, DiscCase{9.0f, 0.06f}, DiscCase{21.0f, 0.06f},
                                           DiscCase{38.0f, 0.06f}, DiscCase{60.0f, 0.06f}));

TEST_F(SoftDiscsTest, TheBoardPageCarriesTheDiscs) {
    GameAssets assets;
    assets.load_all();
    ASSERT_TRUE(assets.discs);
    EXPECT_TRUE(assets.discs->is_region()) << "on an atlas page";
    EXPECT_EQ(SoftDiscs::strip(), assets.discs) << "the tiles draw with the board's";
    const engine::Image strip = SoftDiscs::image();
    EXPECT_EQ(assets.discs->width(), strip.width());
    EXPECT_EQ(assets.discs->height(), strip.height());
}

}  // namespace
