// Drawings stamped from a sheet against the same drawings made directly: the same pixels
// on the pixel grid and nearly so between pixels; made once; refused where a stamp would
// not look the same; one batch with the page it lives on; a full sheet starts over. And
// what the sheet stands on: pictures drawn off-screen in the middle of a frame, and parts
// of a page replaced.

#include <cstdlib>

#include "engine/render/stamp_sheet.h"
#include "engine/render/texture_atlas.h"
#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

// Overlapping translucent strokes and a disc around the origin, as an effect draws them.
void paint_mark(Canvas& canvas) {
    const Vec2 chevron[] = {{-9, -6}, {0, 0}, {-9, 6}};
    canvas.draw_polyline(chevron, {1, 1, 1, 0.3f}, 5);
    canvas.draw_polyline(chevron, {1, 0.9f, 0.4f, 0.8f}, 2.5f);
    canvas.draw_circle({-3, 0}, 3.2f, {0.2f, 0.5f, 1, 0.5f});
}
const Rect2 MARK_BOUNDS{{-13, -10}, {17, 20}};

Image blank(int width, int height) { return Image(width, height, {0, 0, 0, 0}); }

struct Difference {
    int largest = 0;       // of one channel of one pixel
    double alpha_sum = 0;  // of b's alpha less a's, over a's (0: the same coverage)
    double mean_ink = 0;   // of the alpha of the pixels either one touches
};

Difference compare(const Image& a, const Image& b) {
    Difference d;
    long sum_a = 0, sum_b = 0, ink = 0, apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgba8 p = a.pixel(x, y), q = b.pixel(x, y);
            sum_a += p.a, sum_b += q.a;
            if (p.a || q.a) ++ink, apart += std::abs(int(p.a) - int(q.a));
            // Colour counts as much as it shows: premultiplied.
            for (auto [u, v] : {std::pair{p.r * p.a, q.r * q.a}, {p.g * p.a, q.g * q.a}, {p.b * p.a, q.b * q.a}})
                d.largest = std::max(d.largest, std::abs(u - v) / 255);
            d.largest = std::max(d.largest, std::abs(int(p.a) - int(q.a)));
        }
    d.alpha_sum = sum_a ? double(sum_b - sum_a) / double(sum_a) : 0;
    d.mean_ink = ink ? double(apart) / double(ink) : 0;
    return d;
}

class StampSheetTest : public RenderTest {
protected:
    // The mark at `at`, drawn directly or stamped: over nothing, so its pixels are its own
    // (what it leaves over any ground follows from them).
    Image mark_at(const std::string& name, Vec2 at, StampSheet* sheet) {
        return render(name, 40, 32, [&](Canvas& c) {
            c.set_transform(Transform2D::make({}, 0, {1.25f, 1.25f}));
            if (sheet) {
                EXPECT_TRUE(sheet->draw(c, 7, MARK_BOUNDS, at, 1, 1, paint_mark));
                return;
            }
            c.set_transform(Transform2D::make({}, 0, {1.25f, 1.25f}) * Transform2D::translation(at));
            paint_mark(c);
        });
    }
};

TEST_F(StampSheetTest, OnTheGridOrHalfAPixelOffAStampIsItsDrawing) {
    // 1.25 pixels a unit: whole pixels, half a pixel across, down, and both.
    for (Vec2 at : {Vec2{16, 12.8f}, Vec2{16.4f, 12.8f}, Vec2{16, 13.2f}, Vec2{16.4f, 13.2f}}) {
        StampSheet sheet(Texture::from_image(blank(64, 64)));
        const Difference d = compare(mark_at("stamp_direct", at, nullptr), mark_at("stamp_grid", at, &sheet));
        EXPECT_LE(d.largest, 3) << "rounding of the stored picture only, at " << at.x << "," << at.y;
    }
}

TEST_F(StampSheetTest, BetweenThoseAStampKeepsItsCoverage) {
    for (Vec2 at : {Vec2{16.2f, 13.0f}, Vec2{16.2f, 12.8f}, Vec2{16.6f, 13.4f}}) {  // quarter pixels off
        StampSheet sheet(Texture::from_image(blank(64, 64)));
        const Difference d =
            compare(mark_at("stamp_direct_between", at, nullptr), mark_at("stamp_between", at, &sheet));
        // Filtering moves the last quarter pixel: the same ink, its edges a little softer.
        // (A hard edge, as a line's flat end, may gain or lose a whole pixel.)
        EXPECT_NEAR(d.alpha_sum, 0, 0.02) << at.x << "," << at.y;
        EXPECT_LT(d.mean_ink, 12) << at.x << "," << at.y;
    }
}

TEST_F(StampSheetTest, TheDrawingIsMadeOnceForEachKeyAndScale) {
    StampSheet sheet(Texture::from_image(blank(64, 64)));
    int painted = 0;
    auto paint = [&](Canvas& c) {
        ++painted;
        paint_mark(c);
    };
    render("stamp_once", 64, 32, [&](Canvas& c) {
        for (float x : {12.f, 30.f, 48.f}) EXPECT_TRUE(sheet.draw(c, 1, MARK_BOUNDS, {x, 16}, 1, 1, paint));
        EXPECT_EQ(painted, 1);
        EXPECT_TRUE(sheet.draw(c, 2, MARK_BOUNDS, {12, 16}, 1, 0.5f, paint));
        c.set_transform(Transform2D::make({}, 0, {0.5f, 0.5f}));
        EXPECT_TRUE(sheet.draw(c, 1, MARK_BOUNDS, {12, 16}, 1, 1, paint));
    });
    EXPECT_EQ(painted, 3) << "another key, another scale";
    EXPECT_EQ(sheet.count(), 3);
}

TEST_F(StampSheetTest, WhatAStampCannotShowIsLeftToTheCaller) {
    StampSheet sheet(Texture::from_image(blank(64, 64)));
    auto material = std::make_unique<Material>(Shader::create("void main() { gl_FragColor = v_color; }"));
    int painted = 0;
    auto paint = [&](Canvas&) { ++painted; };
    const Image image = render("stamp_refused", 32, 32, [&](Canvas& c) {
        c.set_transform(Transform2D::make({16, 16}, 0.3f, {1, 1}));
        EXPECT_FALSE(sheet.draw(c, 1, MARK_BOUNDS, {}, 1, 1, paint)) << "turned";
        c.set_transform(Transform2D::make({16, 16}, 0, {1, 2}));
        EXPECT_FALSE(sheet.draw(c, 1, MARK_BOUNDS, {}, 1, 1, paint)) << "stretched";
        c.set_transform(Transform2D::make({16, 16}, 0, {1, 1}));
        c.set_modulate({1, 1, 1, 0.5f});
        EXPECT_FALSE(sheet.draw(c, 1, MARK_BOUNDS, {}, 1, 1, paint)) << "modulated";
        c.set_modulate({1, 1, 1, 1});
        c.set_material(material.get());
        EXPECT_FALSE(sheet.draw(c, 1, MARK_BOUNDS, {}, 1, 1, paint)) << "with a material";
    });
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(sheet.count(), 0);
    EXPECT_EQ(image.pixel(16, 16).a, 0);
}

TEST_F(StampSheetTest, StampsOnTheirPagesPartJoinItsBatch) {
    const Image red(4, 4, RED), area = blank(48, 48);
    const Image* images[] = {&red, &area};
    std::vector<TextureRef> page = TextureAtlas::pack(images);
    ASSERT_TRUE(page[0] && page[1]);
    StampSheet sheet(page[1]);
    render("stamp_batch_warm", 64, 32, [&](Canvas& c) { sheet.draw(c, 1, MARK_BOUNDS, {16, 16}, 1, 1, paint_mark); });
    const Image image = render("stamp_batch", 64, 32, [&](Canvas& c) {
        for (float x : {0.f, 32.f}) {
            c.draw_texture(*page[0], {{x, 0}, {32, 32}});
            EXPECT_TRUE(sheet.draw(c, 1, MARK_BOUNDS, {x + 16, 16}, 1, 1, paint_mark));
        }
    });
    EXPECT_EQ(last_draw_calls, 1);
    EXPECT_TRUE(near_pixel(image.pixel(2, 30), RED)) << "the page's own picture is untouched";
    EXPECT_GT(image.pixel(16 + 32, 16).g, 100) << "the stamp shows over it";
}

TEST_F(StampSheetTest, AFullSheetStartsOverWithTheStampAskedFor) {
    StampSheet sheet(Texture::from_image(blank(24, 24)));  // room for one mark
    const Image image = render("stamp_full", 64, 32, [&](Canvas& c) {
        EXPECT_TRUE(sheet.draw(c, 1, MARK_BOUNDS, {16, 16}, 1, 1, paint_mark));
        auto other = [](Canvas& s) { s.draw_rect({{-8, -8}, {16, 16}}, {0, 0, 1, 1}); };
        EXPECT_TRUE(sheet.draw(c, 2, {{-8, -8}, {16, 16}}, {48, 16}, 1, 1, other));
    });
    EXPECT_EQ(sheet.count(), 1);
    EXPECT_TRUE(near_pixel(image.pixel(48, 16), BLUE));
    StampSheet small(Texture::from_image(blank(8, 8)));
    render("stamp_too_large", 32, 32, [&](Canvas& c) {
        EXPECT_FALSE(small.draw(c, 1, MARK_BOUNDS, {16, 16}, 1, 1, paint_mark)) << "larger than the whole sheet";
    });
}

TEST_F(StampSheetTest, AnOffscreenPictureLeavesTheFrameAsItWas) {
    Image picture;
    const Image image = render("offscreen_mid_frame", 32, 32, [&](Canvas& c) {
        c.set_transform(Transform2D::translation({8, 8}));
        c.set_modulate({1, 1, 1, 1});
        c.push_clip({{0, 0}, {16, 16}});
        c.draw_rect({{0, 0}, {4, 4}}, {1, 0, 0, 1});
        picture = c.draw_offscreen(10, 6, Transform2D::make({}, 0, {2, 2}), [](Canvas& s) {
            s.draw_rect({{1, 1}, {2, 1}}, {0, 0, 1, 1});
        });
        c.draw_rect({{4, 0}, {20, 4}}, {0, 1, 0, 1});  // clipped at 16 + 8
    });
    ASSERT_EQ(picture.width(), 10);
    EXPECT_TRUE(near_pixel(picture.pixel(3, 3), BLUE));
    EXPECT_EQ(picture.pixel(1, 1).a, 0);
    EXPECT_TRUE(near_pixel(image.pixel(9, 9), RED));
    EXPECT_TRUE(near_pixel(image.pixel(20, 9), GREEN)) << "the transform came back";
    EXPECT_EQ(image.pixel(26, 9).a, 0) << "and the clip";
}

TEST_F(StampSheetTest, APartOfAPageIsReplacedInPlace) {
    const Image red(4, 4, RED), green(6, 6, GREEN);
    const Image* images[] = {&red, &green};
    std::vector<TextureRef> page = TextureAtlas::pack(images, {.filter = false});
    ASSERT_TRUE(page[0] && page[1]);
    page[1]->update_part(Image(2, 3, BLUE), 3, 1);
    LogCapture log;
    page[1]->update_part(Image(2, 3, BLUE), 5, 0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Texture.update_part"));
    const Image image = render("update_part", 16, 6, [&](Canvas& c) {
        c.draw_texture(*page[0], {{0, 0}, {4, 4}});
        c.draw_texture(*page[1], {{6, 0}, {6, 6}});
    });
    EXPECT_TRUE(near_pixel(image.pixel(1, 1), RED));
    EXPECT_TRUE(near_pixel(image.pixel(6 + 3, 1), BLUE));
    EXPECT_TRUE(near_pixel(image.pixel(6 + 4, 3), BLUE));
    EXPECT_TRUE(near_pixel(image.pixel(6 + 2, 1), GREEN));
    EXPECT_TRUE(near_pixel(image.pixel(6 + 5, 4), GREEN));
}

}  // namespace
}  // namespace engine::test
