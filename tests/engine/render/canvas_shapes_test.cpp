// Shapes drawn off-screen and checked pixel by pixel: flat style boxes, lines, polylines,
// circles, polygons and clipping.

#include <numbers>

#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

// Float colours for the drawing calls; the pixel checks compare with the 8-bit RED and BLUE.
const Color RED_C{1, 0, 0, 1};
const Color BLUE_C{0, 0, 1, 1};

using CanvasShapes = RenderTest;

TEST_F(CanvasShapes, RoundedBoxLeavesCornersClearAndFillsTheMiddle) {
    // The box spans 10 to 50 both ways, so its top left corner is rounded about (22, 22). The
    // middle of pixel (11, 11) is about 14.8 away from there, outside the radius of 12.
    StyleBoxFlat box{.bg_color = RED_C, .corner_radius = Corners::all(12)};
    Image img = render("rounded_box", 60, 60, [&](Canvas& c) { c.draw_style_box(box, {{10, 10}, {40, 40}}); });
    EXPECT_TRUE(near_pixel(img.pixel(11, 11), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(48, 48), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(30, 30), RED));
    EXPECT_TRUE(near_pixel(img.pixel(30, 10), RED));  // straight edges are not rounded off
    EXPECT_TRUE(near_pixel(img.pixel(9, 30), CLEAR));
    int soft = 0;  // the antialiased rim has partly covered pixels
    // Just the 12 by 12 square that holds the top left corner; each pixel adds 1 if it is neither
    // almost clear nor almost opaque.
    for (int y = 10; y < 22; ++y)
        for (int x = 10; x < 22; ++x) soft += img.pixel(x, y).a > 10 && img.pixel(x, y).a < 245;
    EXPECT_GT(soft, 5);
}

TEST_F(CanvasShapes, BoxBorderAndShadow) {
    // The border lies inside the box, from 10 to 14 at the top and left. The shadow is the box
    // moved down by 6, so it is solid to y = 56 and then fades over 4 more pixels to 60. At the
    // top it starts below the box's own edge and stays hidden.
    StyleBoxFlat box{.bg_color = RED_C,
                     .corner_radius = Corners::all(8),
                     .border_width = Sides::all(4),
                     .border_color = BLUE_C,
                     .shadow_color = {0, 0, 0, 1},
                     .shadow_size = 4,
                     .shadow_offset = {0, 6}};
    Image img = render("box_border_shadow", 60, 70, [&](Canvas& c) { c.draw_style_box(box, {{10, 10}, {40, 40}}); });
    EXPECT_TRUE(near_pixel(img.pixel(30, 11), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(11, 30), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(30, 30), RED));
    EXPECT_TRUE(near_pixel(img.pixel(30, 53), {0, 0, 0, 255}, 8));  // shadow below, offset down
    EXPECT_GT(img.pixel(30, 58).a, 0);                              // fading out
    EXPECT_TRUE(near_pixel(img.pixel(30, 5), CLEAR));               // nothing above the box
}

TEST_F(CanvasShapes, BoxWithoutCenterIsOnlyItsBorder) {
    // The third border width is the right side: the box ends at x = 45, so that border covers 39
    // to 45, and pixel 41 is blue while 37 is clear.
    StyleBoxFlat box{.bg_color = RED_C, .draw_center = false, .border_width = {2, 2, 6, 2}, .border_color = BLUE_C};
    Image img = render("box_border_only", 50, 50, [&](Canvas& c) { c.draw_style_box(box, {{5, 5}, {40, 40}}); });
    EXPECT_TRUE(near_pixel(img.pixel(25, 25), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(6, 25), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(41, 25), BLUE));  // the wider right side
    EXPECT_TRUE(near_pixel(img.pixel(37, 25), CLEAR));
}

// Rows covered at least half by a horizontal line at y = 20.
int covered_rows(const Image& img, int x) {
    int rows = 0;
    // The comparison adds 1 or 0 per row. Counting from half coverage up keeps a faint antialiased
    // edge from widening the line.
    for (int y = 0; y < img.height(); ++y) rows += img.pixel(x, y).a >= 128;
    return rows;
}

TEST_F(CanvasShapes, LineWidthInPixels) {
    // Even widths only: around y = 20 a width of 6 covers 17 to 23, which is six whole rows. An
    // odd width would end in the middle of a row, and the count would hang on rounding.
    for (float width : {2.f, 6.f, 12.f}) {
        Image img = render("line_width_" + std::to_string(int(width)), 60, 40, [&](Canvas& c) {
            c.draw_line({5, 20}, {55, 20}, RED_C, width);
        });
        EXPECT_EQ(covered_rows(img, 30), int(width)) << "width " << width;
    }
}

TEST_F(CanvasShapes, PolylineWidthFollowsTheCanvasScale) {
    const Vec2 points[] = {{5, 10}, {25, 10}, {45, 10}};
    auto target = RenderTarget::create({.width = 60, .height = 40});
    // Starts the frame by hand in order to give it a base transform that doubles everything. The
    // line at y = 10 lands on y = 20, and its width of 3 becomes 6 pixels.
    renderer.begin_frame(*target, Transform2D{{2, 0}, {0, 2}, {}});
    renderer.canvas().draw_polyline(points, RED_C, 3);
    renderer.end_frame();
    Image img = target->read_pixels();
    img.save_png(std::string(SCREENSHOT_DIR) + "/render_polyline_scaled.png");
    // Column 50 is where the middle point lands, so this also checks that a join between two
    // segments in line does not thicken the stroke.
    EXPECT_EQ(covered_rows(img, 50), 6);
}

TEST_F(CanvasShapes, PolylineJoinsAreMitered) {
    const Vec2 points[] = {{10, 10}, {50, 10}, {50, 50}};
    Image img = render("polyline_miter", 60, 60, [&](Canvas& c) { c.draw_polyline(points, RED_C, 8); });
    // With a half width of 4, the mitred corner reaches (54, 6). A bevel from (50, 6) to (54, 10)
    // would leave this pixel out, and so would a round join, since its middle is about 4.3 from
    // the corner point.
    EXPECT_TRUE(near_pixel(img.pixel(53, 7), RED));  // the outer corner is filled, not cut
    EXPECT_TRUE(near_pixel(img.pixel(30, 10), RED));
    EXPECT_TRUE(near_pixel(img.pixel(50, 30), RED));
    // This point lies on the straight line from the last point back to the first, so a polyline
    // closed by mistake would colour it.
    EXPECT_TRUE(near_pixel(img.pixel(30, 30), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(10, 40), CLEAR));  // open: the ends are not joined
}

TEST_F(CanvasShapes, ClosedPolylineJoinsTheEnds) {
    const Vec2 points[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
    Image img = render("polyline_closed", 60, 60, [&](Canvas& c) { c.draw_polyline(points, RED_C, 4, true); });
    // Lies on the edge from the last point back to the first, which exists only because the
    // polyline is closed.
    EXPECT_TRUE(near_pixel(img.pixel(10, 30), RED));
    // The outer corner at the first point, 8 to 10 both ways, is filled only if the closing edge
    // gets a proper join there too.
    EXPECT_TRUE(near_pixel(img.pixel(9, 9), RED));
    EXPECT_TRUE(near_pixel(img.pixel(30, 30), CLEAR));
}

TEST_F(CanvasShapes, CirclesAndArcs) {
    Image img = render("circles", 80, 40, [&](Canvas& c) {
        // The circle's edge is 15 from its centre: pixel (20, 6) is 13.5 away and filled, while
        // (8, 8) is about 16.3 away and clear.
        c.draw_circle({20, 20}, 15, RED_C);
        c.draw_arc({60, 20}, 14, 0, std::numbers::pi_v<float>, BLUE_C, 4);  // the lower half, y down
    });
    EXPECT_TRUE(near_pixel(img.pixel(20, 20), RED));
    EXPECT_TRUE(near_pixel(img.pixel(20, 6), RED));
    EXPECT_TRUE(near_pixel(img.pixel(8, 8), CLEAR));
    // The arc's stroke covers radii 12 to 16, so its lowest part lies between y = 32 and 36. The
    // matching point at the top and the centre must stay clear.
    EXPECT_TRUE(near_pixel(img.pixel(60, 34), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(60, 6), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(60, 20), CLEAR));
}

TEST_F(CanvasShapes, CircleOutlineIsHollow) {
    Image img = render("circle_outline", 40, 40, [&](Canvas& c) { c.draw_circle_outline({20, 20}, 15, RED_C, 3); });
    // The ring covers radii 13.5 to 16.5 and this pixel is 14.5 from the centre. The wider
    // tolerance leaves room for a softened rim.
    EXPECT_TRUE(near_pixel(img.pixel(20, 5), RED, 40));
    EXPECT_TRUE(near_pixel(img.pixel(20, 20), CLEAR));
}

TEST_F(CanvasShapes, ConcavePolygonLeavesItsNotchEmpty) {
    // A "C": the notch on the right must stay clear.
    const Vec2 c_shape[] = {{10, 10}, {50, 10}, {50, 20}, {20, 20}, {20, 40}, {50, 40}, {50, 50}, {10, 50}};
    Image img = render("polygon_concave", 60, 60, [&](Canvas& c) { c.draw_polygon(c_shape, RED_C); });
    // Cutting the shape into a plain fan from its first point would fill this pixel, through the
    // triangle (10, 10), (20, 40), (50, 40). It stays clear only if concave shapes are split
    // properly.
    EXPECT_TRUE(near_pixel(img.pixel(35, 30), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(15, 30), RED));
    EXPECT_TRUE(near_pixel(img.pixel(35, 15), RED));
    EXPECT_TRUE(near_pixel(img.pixel(35, 45), RED));
}

TEST_F(CanvasShapes, RectOutlineStaysInsideTheRect) {
    // The left side must cover columns 10 and 11. A stroke centred on the edge would cover 9 and
    // 10 instead, which the checks on both sides of the outline would catch.
    Image img = render("rect_outline", 40, 40, [&](Canvas& c) { c.draw_rect_outline({{10, 10}, {20, 20}}, RED_C, 2); });
    EXPECT_TRUE(near_pixel(img.pixel(10, 20), RED));
    EXPECT_TRUE(near_pixel(img.pixel(11, 20), RED));
    EXPECT_TRUE(near_pixel(img.pixel(9, 20), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(12, 20), CLEAR));
}

TEST_F(CanvasShapes, ClipCutsDrawingAndNests) {
    Image img = render("clip", 60, 60, [&](Canvas& c) {
        c.push_clip({{10, 10}, {30, 30}});
        // Here and below, the rects are far larger than the clips, so the clips alone decide what
        // shows.
        c.draw_rect({{0, 0}, {60, 60}}, RED_C);
        c.push_clip({{30, 30}, {30, 30}});  // intersected with the outer clip: 30..40
        c.draw_rect({{0, 0}, {60, 60}}, BLUE_C);
        c.pop_clip();
        // Both clips must be gone before the next one is pushed; intersected with the outer clip,
        // which ends at x = 40, it would be empty.
        c.pop_clip();
        c.set_transform(Transform2D::translation({45, 0}));
        c.push_clip({{0, 0}, {10, 10}});  // in the transformed space: x 45..55
        // Starts at -45 to undo the translation, so it covers the image from x = 0 to 60.
        c.draw_rect({{-45, 0}, {60, 60}}, BLUE_C);
        c.pop_clip();
    });
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(15, 15), RED));
    EXPECT_TRUE(near_pixel(img.pixel(35, 35), BLUE));
    // Inside the second clip as it was given, but outside the first, so it is clear only because
    // nested clips are intersected.
    EXPECT_TRUE(near_pixel(img.pixel(45, 35), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(50, 5), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(50, 15), CLEAR));
    // Left of the moved clip but inside the rect, so it would be blue if the clip had been placed
    // without the transform or not applied.
    EXPECT_TRUE(near_pixel(img.pixel(42, 5), CLEAR));
}

TEST_F(CanvasShapes, ModulateTintsShapes) {
    Image img = render("modulate", 20, 20, [&](Canvas& c) {
        c.set_modulate({1, 1, 1, 0.5f});
        c.draw_rect({{0, 0}, {20, 20}}, RED_C);
    });
    // The modulate colour multiplies the shape's: alpha becomes 0.5 * 255, rounded to 128. Red
    // still reads 255, so the pixels read back are not premultiplied by alpha.
    EXPECT_TRUE(near_pixel(img.pixel(10, 10), {255, 0, 0, 128}));
}

}  // namespace
}  // namespace engine::test
