// One picture with every kind of drawing, multisampled, for a person to look at
// (build/screenshots/render_gallery.png); its checks are coarse on purpose.

#include <cmath>
#include <numbers>

#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

using Gallery = RenderTest;

// The whole scene goes through a single render call with 4 samples. Later shapes paint over
// earlier ones, so the backdrop comes first and the button follows the panel it sits on.
TEST_F(Gallery, EveryPrimitiveInOnePicture) {
    const Color cream = Color::hex(0xfff4e8), coral = Color::hex(0xff7a66), coral_dark = Color::hex(0xe85f4d);
    const Color border = Color::hex(0xffe2d6), shadow = Color::hex(0xf0cbbd), brown = Color::hex(0x6b4a3f);
    // Cells are 4 pixels wide and coloured by the parity of their column plus row: (0, 0) gives 0
    // and is blue, (4, 0) gives 1 and is orange, (4, 4) gives 2 and is blue again.
    TextureRef checker = make_texture(16, 16, [](int x, int y) {
        return ((x / 4 + y / 4) % 2) ? Rgba8{255, 200, 80, 255} : Rgba8{120, 190, 255, 255};
    });
    StyleBoxFlat panel{.bg_color = cream,
                       .corner_radius = Corners::all(24),
                       .border_width = Sides::all(3),
                       .border_color = border,
                       .shadow_color = shadow,
                       .shadow_size = 4,
                       .shadow_offset = {0, 4}};
    StyleBoxFlat button{.bg_color = coral,
                        .corner_radius = Corners::all(18),
                        .shadow_color = coral_dark,
                        .shadow_size = 4,
                        .shadow_offset = {0, 4}};
    Image img = render(
        "gallery", 400, 300,
        [&](Canvas& c) {
            c.draw_rect({{0, 0}, {400, 300}}, Color::hex(0xfbe9dd));
            c.draw_style_box(panel, {{10, 10}, {180, 130}});
            c.draw_style_box(button, {{30, 40}, {140, 44}});
            c.draw_circle({260, 60}, 40, coral);
            c.draw_circle_outline({260, 60}, 46, brown, 3);
            c.draw_arc({350, 60}, 30, 0, 1.5f * std::numbers::pi_v<float>, Color::hex(0x47661f), 8);
            std::vector<Vec2> wave;
            // 41 points, 9 units apart, run from x = 20 to x = 380, so the wave and its 5-unit
            // stroke stay inside the 400-unit picture.
            for (int i = 0; i <= 40; ++i) wave.push_back({20 + float(i) * 9, 190 + 20 * std::sin(float(i) * 0.5f)});
            c.draw_polyline(wave, brown, 5);
            // Outer tips and inner corners alternate, which makes the outline concave.
            const Vec2 star[] = {{60, 220}, {70, 245}, {95, 250}, {75, 265}, {80, 290},
                                 {60, 275}, {40, 290}, {45, 265}, {25, 250}, {50, 245}};
            c.draw_polygon(star, Color::hex(0xffc93c));
            const Vec2 quad[] = {{120, 220}, {200, 230}, {190, 290}, {130, 280}};
            const Vec2 uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            c.draw_textured_polygon(quad, uvs, *checker);
            // The rectangle drawn next is centred on the origin, so the turn of 0.4 radians
            // happens about its own centre, which lands at (300, 250).
            c.set_transform(Transform2D::make({300, 250}, 0.4f, {1, 1}));
            c.draw_texture(*checker, {{-32, -32}, {64, 64}}, {1, 1, 1, 0.8f});
            // Without this reset the line below would be turned and shifted along with the
            // checker.
            c.set_transform({});
            c.draw_line({220, 130}, {390, 150}, coral_dark, 1);
        },
        4);
    // The scene gets one call at most, so neither the switch between plain and textured shapes nor
    // the changed transform may cut the batch.
    EXPECT_LE(last_draw_calls, 2);                                          // the scene, then the downsample
    // The button ends at y = 84 and its shadow a few units lower, so at y = 120 only the panel's
    // cream fill, 0xfff4e8, is left to see.
    EXPECT_TRUE(near_pixel(img.pixel(100, 120), {255, 244, 232, 255}, 4));  // inside the panel
}

}  // namespace
}  // namespace engine::test
