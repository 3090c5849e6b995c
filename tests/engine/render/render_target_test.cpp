// Off-screen targets: transparent start, straight-alpha read-back, multisampling,
// targets drawn as textures, nested frames, and capture of the window.

#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

using RenderTargets = RenderTest;

// A triangle whose long edge runs diagonally through the picture.
void draw_wedge(Canvas& c) {
    // The long edge follows x + y = 40, so it passes through the centres of the 36 pixels with x +
    // y = 39 and covers about half of each.
    const Vec2 wedge[] = {{2, 2}, {38, 2}, {2, 38}};
    c.draw_polygon(wedge, {1, 0, 0, 1});
}

// Counts pixels whose alpha is clearly between the extremes; the margins of 20 at both ends keep
// rounding near 0 or 255 from counting as a soft edge.
int partial_pixels(const Image& img) {
    int count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) count += img.pixel(x, y).a > 20 && img.pixel(x, y).a < 235;
    return count;
}

TEST_F(RenderTargets, StartsTransparent) {
    Image img = render("target_empty", 8, 8, [](Canvas&) {});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(img.pixel(x, y), CLEAR);
}

// Premultiplied values would read back as about (64, 32, 0, 64). The colour has to return at full
// strength beside its alpha.
TEST_F(RenderTargets, ReadBackIsStraightAlpha) {
    Image img = render("target_straight", 8, 8, [](Canvas& c) { c.draw_rect({{0, 0}, {8, 8}}, {1, 0.5f, 0, 0.25f}); });
    EXPECT_TRUE(near_pixel(img.pixel(4, 4), {255, 128, 0, 64}, 4));
}

TEST_F(RenderTargets, MultisamplingSoftensEdges) {
    Image plain = render("target_wedge_plain", 40, 40, draw_wedge);
    Image smooth = render("target_wedge_msaa", 40, 40, draw_wedge, 4);
    // With one sample a pixel is either covered or not, so an opaque shape leaves no in-between
    // alpha. The smooth version has some 36 half-covered pixels along the diagonal, and the bound
    // of 20 leaves room for different sample positions.
    EXPECT_EQ(partial_pixels(plain), 0);
    EXPECT_GT(partial_pixels(smooth), 20);
    EXPECT_TRUE(near_pixel(smooth.pixel(10, 10), RED));
    EXPECT_TRUE(near_pixel(smooth.pixel(35, 35), CLEAR));
    // Only the presence of some multisampling method is checked, not which one, since that depends
    // on the driver.
    auto target = RenderTarget::create({.width = 4, .height = 4, .samples = 4});
    EXPECT_NE(target->multisample(), RenderTarget::Multisample::None);
}

TEST_F(RenderTargets, TargetTextureDrawsWithoutDarkening) {
    auto inner = RenderTarget::create({.width = 10, .height = 10});
    // This frame is finished before render() opens its own, so the target is complete by the time
    // its texture is drawn.
    renderer.begin_frame(*inner);
    renderer.canvas().draw_rect({{0, 0}, {10, 10}}, {1, 0, 0, 0.5f});
    renderer.end_frame();
    Image img = render("target_as_texture", 20, 10, [&](Canvas& c) {
        c.draw_texture(*inner->texture(), {{0, 0}, {10, 10}});
        c.draw_texture(*inner->texture(), {{10, 0}, {10, 10}}, {1, 1, 1, 0.5f});
    });
    // Were the colour multiplied by its alpha once too often, red would drop to about 128. The
    // second copy halves the alpha alone: 0.5 * 0.5 = 0.25, or 64.
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), {255, 0, 0, 128}, 4));
    EXPECT_TRUE(near_pixel(img.pixel(15, 5), {255, 0, 0, 64}, 4));
}

TEST_F(RenderTargets, NestedFrameRestoresTheOuterState) {
    auto inner = RenderTarget::create({.width = 10, .height = 10});
    Image img = render("target_nested", 40, 20, [&](Canvas& c) {
        // The transform comes before the clip because the clip is given in moved units: x 0 to 10
        // becomes pixels 20 to 30.
        c.set_transform(Transform2D::translation({20, 0}));
        c.push_clip({{0, 0}, {10, 20}});
        renderer.begin_frame(*inner);
        // The inner frame starts with a state of its own. Under the outer shift of 20 this
        // rectangle would miss the 10-pixel target, and pixel (5, 5) below would not be green.
        renderer.canvas().draw_rect({{0, 0}, {10, 10}}, {0, 1, 0, 1});
        renderer.end_frame();
        c.draw_rect({{0, 0}, {20, 20}}, {0, 0, 1, 1});  // still moved and clipped
        // The texture goes to x 0 to 10, outside the clip at 20 to 30, so both the clip and the
        // shift have to be gone before it is drawn.
        c.pop_clip();
        c.set_transform({});
        c.draw_texture(*inner->texture(), {{0, 0}, {10, 10}});
    });
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(25, 15), BLUE));
    // Inside the moved rectangle, which reaches x = 40, but outside the clip: blue here would mean
    // that the nested frame lost the clip.
    EXPECT_TRUE(near_pixel(img.pixel(35, 15), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(15, 15), CLEAR));
}

TEST_F(RenderTargets, EmptySizeIsRefused) {
    LogCapture log;
    // One zero side is enough for a refusal, which arrives as a null pointer and a logged error.
    EXPECT_EQ(RenderTarget::create({.width = 0, .height = 10}), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "RenderTarget.create"));
}

TEST_F(RenderTargets, WindowCaptureIsUpright) {
    int w = backend->drawable_width(), h = backend->drawable_height();
    renderer.begin_frame(w, h, {}, {0, 0, 1, 1});
    renderer.canvas().draw_rect({{0, 0}, {10, 10}}, {1, 0, 0, 1});
    renderer.end_frame();
    // Read before present(), since the content of the back buffer is not guaranteed after a swap.
    // OpenGL returns the bottom row first, so without a flip the red corner would appear at the
    // bottom.
    Image img = renderer.capture_framebuffer(w, h);
    img.save_png(std::string(SCREENSHOT_DIR) + "/render_window_capture.png");
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), RED));
    EXPECT_TRUE(near_pixel(img.pixel(w - 5, h - 5), BLUE));
    backend->present();
}

TEST_F(RenderTargets, AWindowFrameOverAnAreaClearsAndDrawsOnlyItsPixels) {
    int w = backend->drawable_width(), h = backend->drawable_height();  // 64 x 64, off-screen: kept between frames
    // The red of the first frame has to survive under the second; without kept frames the checks
    // outside the area would mean nothing.
    ASSERT_TRUE(backend->keeps_frame());
    const Transform2D two{{2, 0}, {0, 2}, {}};
    renderer.begin_frame(w, h, two, {1, 0, 0, 1});
    renderer.end_frame();
    // Units 10.2 .. 14.6 are pixels 20.4 .. 29.2: whole pixels 20 .. 30, and one more around.
    renderer.begin_frame(w, h, two, {0, 1, 0, 1}, Rect2{{10.2f, 10.2f}, {4.4f, 4.4f}});
    // 32 units at scale 2 cover all 64 pixels, so any red that remains was protected by the area.
    // The green clear colour is fully painted over inside, so green anywhere would be a clear that
    // went too far.
    renderer.canvas().draw_rect({{0, 0}, {32, 32}}, {0, 0, 1, 1});
    // 12 units are 24 pixels, so the white ends after pixel 23 where the clip cuts it, while the
    // area goes on in blue to pixel 30.
    renderer.canvas().push_clip({{0, 0}, {12, 12}});  // an item's own clip still cuts inside the area
    renderer.canvas().draw_rect({{0, 0}, {32, 32}}, {1, 1, 1, 1});
    renderer.canvas().pop_clip();
    renderer.end_frame();
    Image img = renderer.capture_framebuffer(w, h);
    img.save_png(std::string(SCREENSHOT_DIR) + "/render_window_area.png");
    struct Probe {
        int x, y;
        Rgba8 expected;
    };
    // The probes sit in pairs on both sides of each border: 18 and 19 where the area begins, 23
    // and 24 at the clip, 30 and 31 where the area ends.
    const Probe probes[] = {{18, 18, RED},  {19, 19, WHITE}, {23, 23, WHITE}, {24, 24, BLUE},
                            {30, 30, BLUE}, {31, 31, RED},   {40, 20, RED}};
    for (const Probe& p : probes) EXPECT_TRUE(near_pixel(img.pixel(p.x, p.y), p.expected)) << p.x << ", " << p.y;
    backend->present();
}

TEST_F(RenderTargets, CanvasToPixelScalesTheWholeFrame) {
    auto target = RenderTarget::create({.width = 40, .height = 40});
    // The scale applies to clips as well as shapes: the red square ends at pixel 20, and the clip
    // from 10 to 15 units lets blue through from pixel 20 to 30.
    renderer.begin_frame(*target, Transform2D{{2, 0}, {0, 2}, {}});
    renderer.canvas().draw_rect({{0, 0}, {10, 10}}, {1, 0, 0, 1});
    renderer.canvas().push_clip({{10, 10}, {5, 5}});
    renderer.canvas().draw_rect({{0, 0}, {20, 20}}, {0, 0, 1, 1});
    renderer.end_frame();
    Image img = target->read_pixels();
    EXPECT_TRUE(near_pixel(img.pixel(19, 19), RED));
    EXPECT_TRUE(near_pixel(img.pixel(25, 25), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(31, 31), CLEAR));
}

TEST_F(RenderTargets, RendererWithoutInitDrawsNothingAndSaysSo) {
    Renderer idle;
    LogCapture log;
    idle.begin_frame(16, 16);
    // canvas() must stay usable after the refused begin, so that a caller that ignores the error
    // does not crash; the drawing is simply dropped.
    idle.canvas().draw_rect({{0, 0}, {16, 16}}, {1, 0, 0, 1});
    idle.end_frame();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Renderer.begin_frame"));
    EXPECT_EQ(idle.draw_calls(), 0);
}

TEST_F(RenderTargets, EndWithoutBeginIsLogged) {
    LogCapture log;
    renderer.end_frame();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Renderer.end_frame"));
}

}  // namespace
}  // namespace engine::test
