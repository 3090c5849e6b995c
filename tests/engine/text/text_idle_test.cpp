// Drawing laid-out text in a steady frame allocates nothing: glyphs come from the atlas,
// quads go into a reused buffer.

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "tests/support/render_fixture.h"
#include "tests/support/test_fonts.h"

namespace {

class TextIdle : public engine::test::RenderTest {};

TEST_F(TextIdle, DrawingALaidOutTextDoesNotAllocate) {
    std::optional<engine::Font> font = test_fonts::with_chain();
    ASSERT_TRUE(font);
    engine::TextLayout title = font->layout(38, "Level 12 猫 😺");
    engine::TextLayout body = font->layout(20, "Match three cats of one colour", {.max_width = 120});
    auto target = engine::RenderTarget::create({.width = 256, .height = 128});
    ASSERT_TRUE(target);
    auto frame = [&] {
        renderer.begin_frame(*target);
        engine::Canvas& canvas = renderer.canvas();
        canvas.draw_text_layout(title, {4, 4}, {1, 1, 1, 1}, {.size = 8, .color = {0.4f, 0.3f, 0.2f, 1}});
        canvas.draw_text_layout(body, {4, 60}, {0, 0, 0, 1});
        renderer.end_frame();
    };
    for (int i = 0; i < 3; ++i) frame();

    long before = allocation_counter::count();
    ASSERT_GT(before, 0);  // the counter is the one in use
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(allocation_counter::count() - before, 0);
}

}  // namespace
