// Text drawn through the real GL renderer off-screen, read back and checked pixel by pixel.

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/render_fixture.h"
#include "tests/support/test_fonts.h"

using engine::Canvas;
using engine::Color;
using engine::Font;
using engine::Image;
using engine::Rgba8;
using engine::Vec2;

namespace {

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    void add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool empty() const { return x1 < x0; }
};

// Pixels that pass `test`, and their bounding box.
struct Ink {
    int count = 0;
    Box box;
};

Ink find(const Image& img, const std::function<bool(Rgba8)>& test) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (test(img.pixel(x, y))) {
                ++ink.count;
                ink.box.add(x, y);
            }
    return ink;
}

// Runs of rows holding ink that passes `test`, separated by clear rows: one per text line.
int ink_bands(const Image& img, const std::function<bool(Rgba8)>& test) {
    int bands = 0;
    bool in_band = false;
    for (int y = 0; y < img.height(); ++y) {
        bool row_ink = false;
        for (int x = 0; x < img.width() && !row_ink; ++x) row_ink = test(img.pixel(x, y));
        bands += row_ink && !in_band;
        in_band = row_ink;
    }
    return bands;
}

bool opaque(Rgba8 p) { return p.a > 128; }
bool colourful(Rgba8 p) {
    return p.a > 200 && std::max({std::abs(p.r - p.g), std::abs(p.g - p.b), std::abs(p.r - p.b)}) > 80;
}

class TextRender : public engine::test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        std::optional<Font> f = test_fonts::with_chain();
        ASSERT_TRUE(f);
        font.emplace(*f);
    }

    std::optional<Font> font;
};

}  // namespace

TEST_F(TextRender, OutlineSurroundsTheGlyph) {
    Image img = render("text_outline", 120, 90, [&](Canvas& c) {
        c.draw_text(*font, 56, {20, 10}, "O", Color{1, 1, 1, 1}, {.size = 10, .color = Color{1, 0, 0, 1}});
    });
    Ink fill = find(img, [](Rgba8 p) { return p.a == 255 && p.r > 240 && p.g > 240 && p.b > 240; });
    Ink outline = find(img, [](Rgba8 p) { return p.a > 200 && p.r > 200 && p.g < 40 && p.b < 40; });
    ASSERT_GT(fill.count, 200);
    ASSERT_GT(outline.count, 200);
    // About half the 10 px stroke shows outside the fill on every side ...
    EXPECT_NEAR(fill.box.x0 - outline.box.x0, 5, 2);
    EXPECT_NEAR(outline.box.x1 - fill.box.x1, 5, 2);
    EXPECT_NEAR(fill.box.y0 - outline.box.y0, 5, 2);
    EXPECT_NEAR(outline.box.y1 - fill.box.y1, 5, 2);
    // ... and inside the counter of the O as well.
    int cx = (fill.box.x0 + fill.box.x1) / 2, cy = (fill.box.y0 + fill.box.y1) / 2;
    EXPECT_EQ(img.pixel(cx, cy).a, 0);
    bool red_inside = false;
    for (int x = cx; x < fill.box.x1 && !red_inside; ++x)
        red_inside = img.pixel(x, cy).r > 200 && img.pixel(x, cy).g < 40;
    EXPECT_TRUE(red_inside);
    // Every fill pixel lies on top: no outline colour mixed into it.
    Rgba8 mid_stroke = img.pixel(fill.box.x0 + 3, cy);
    EXPECT_GT(mid_stroke.g, 200);
}

TEST_F(TextRender, OtherScriptsDrawThroughTheFallbackChain) {
    struct Case {
        const char* name;
        const char* text;
        const char* direct;  // the family that must have drawn it
    };
    const Case cases[] = {
        {"chinese", "猫咪", "Noto Sans CJK SC"},
        {"japanese", "ねこ", "Noto Sans CJK SC"},
        {"russian", "Кошка", nullptr},
        {"emoji", "😺", "Noto Color Emoji"},
    };
    for (const Case& c : cases) {
        Color blue{0, 0, 1, 1};
        Image img = render(std::string("text_") + c.name, 160, 70, [&](Canvas& canvas) {
            canvas.draw_text(*font, 40, {8, 8}, c.text, blue);
        });
        Ink ink = find(img, opaque);
        EXPECT_GT(ink.count, 150) << c.name;
        Ink colour = find(img, [](Rgba8 p) { return colourful(p) && !(p.b > 200 && p.r < 60 && p.g < 60); });
        if (std::string(c.name) == "emoji") {
            EXPECT_GT(colour.count, 100) << "an emoji keeps its colours";
        } else {
            EXPECT_EQ(colour.count, 0) << c.name << ": text takes the colour asked for";
        }
        if (!c.direct) continue;
        // The same ink as the fallback font drawing the text itself: no missing-glyph boxes.
        std::optional<Font> direct = Font::system(c.direct);
        ASSERT_TRUE(direct);
        Image alone = render(std::string("text_") + c.name + "_direct", 160, 70, [&](Canvas& canvas) {
            canvas.draw_text(*direct, 40, {8, 8}, c.text, blue);
        });
        EXPECT_NEAR(find(alone, opaque).count, ink.count, ink.count / 50 + 2) << c.name;
    }
}

// The glyph page grows as text arrives; its texture is made again at the new size and
// what was drawn before draws the same.
TEST_F(TextRender, TextDrawsTheSameAfterItsGlyphPageGrew) {
    auto hello = [&](Canvas& c) { c.draw_text(*font, 30, {10, 10}, "Hello", {0, 0, 0, 1}); };
    Image before = render("text_page_before", 120, 50, hello);
    render("text_page_fill", 400, 300, [&](Canvas& c) {
        for (int i = 0; i < 4; ++i)
            c.draw_text(*font, 30.f + 15.f * float(i), {0, 70.f * float(i)}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                        {0, 0, 0, 1});
    });
    Image after = render("text_page_after", 120, 50, hello);
    EXPECT_GT(find(before, opaque).count, 100);
    EXPECT_EQ(after, before);
}

// Text drawn before the page grows, in the same frame, still waits in the batch with its
// place on the page of the old height: it draws as it does once the page has grown.
TEST_F(TextRender, TextQueuedBeforeItsPageGrowsInTheSameFrameDrawsRight) {
    auto screen = [&](Canvas& c) {
        c.draw_text(*font, 30, {10, 10}, "Hello", {0, 0, 0, 1});
        for (int i = 0; i < 4; ++i)
            c.draw_text(*font, 30.f + 15.f * float(i), {0, 60.f + 60.f * float(i)}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                        {0, 0, 0, 1});
    };
    Image growing = render("text_page_growing", 400, 300, screen);
    Image grown = render("text_page_grown", 400, 300, screen);
    EXPECT_GT(find(grown.sub_image({0, 0, 120, 50}), opaque).count, 100);
    EXPECT_EQ(growing, grown);
}

TEST_F(TextRender, MeasuredBoxHoldsTheInk) {
    const char* text = "Hello, Kitty";
    Vec2 size = font->measure(30, text);
    Image img = render("text_measure", 240, 60, [&](Canvas& c) {
        c.draw_text(*font, 30, {10, 10}, text, {0, 0, 0, 1});
    });
    Ink ink = find(img, [](Rgba8 p) { return p.a > 20; });
    ASSERT_FALSE(ink.box.empty());
    EXPECT_GE(ink.box.x0, 10);
    EXPECT_LE(ink.box.x1, 10 + size.x + 1);
    EXPECT_GT(ink.box.x1, 10 + size.x - 4);  // the last letter ends near the measured width
    EXPECT_GE(ink.box.y0, 10);
    EXPECT_LE(ink.box.y1, 10 + size.y);
}

TEST_F(TextRender, WrappedLinesStayWithinTheWidth) {
    const char* text = "Match three cats of one colour to clear them from the board";
    engine::TextLayout layout = font->layout(20, text, {.max_width = 150, .align = engine::TextAlign::Center});
    ASSERT_GE(layout.lines.size(), 3u);
    Image img = render("text_wrap", 200, 200, [&](Canvas& c) {
        c.draw_rect({{10, 10}, {150, layout.size.y}}, {0.9f, 0.9f, 0.8f, 1});
        c.draw_text_layout(layout, {10 + (150 - layout.size.x) / 2, 10}, {0.2f, 0.1f, 0.1f, 1});
    });
    auto dark = [](Rgba8 p) { return p.a == 255 && p.r < 128; };
    Ink ink = find(img, dark);
    EXPECT_GE(ink.box.x0, 10);
    EXPECT_LE(ink.box.x1, 160);
    EXPECT_EQ(ink_bands(img, dark), int(layout.lines.size()));
}

TEST_F(TextRender, WrappedJapaneseParagraph) {
    const char* text =
        "お住まいの地域では、まだコインを購入できません。シャッフルしますか？"
        "あと+5 手で、残り１０個のブロックを「ぜんぶ」割ろう！";
    engine::TextLayout layout = font->layout(22, text, {.max_width = 230});
    ASSERT_GE(layout.lines.size(), 4u);
    Image img = render("text_wrap_japanese", 260, 60 + int(layout.size.y), [&](Canvas& c) {
        c.draw_rect({{10, 10}, {230, layout.size.y}}, {0.98f, 0.94f, 0.86f, 1});
        c.draw_text_layout(layout, {10, 10}, {0.42f, 0.29f, 0.25f, 1});
    });
    auto dark = [](Rgba8 p) { return p.a == 255 && p.r < 200; };
    Ink ink = find(img, dark);
    EXPECT_GE(ink.box.x0, 10);
    EXPECT_LE(ink.box.x1, 240);
    EXPECT_EQ(ink_bands(img, dark), int(layout.lines.size()));
}

TEST_F(TextRender, ZoomedCanvasRasterisesAtItsPixelSize) {
    auto draw = [&](Canvas& c) { c.draw_text(*font, 20, {5, 5}, "Sharp", {0, 0, 0, 1}); };
    Image one = render("text_zoom_1x", 200, 80, draw);
    Image two = render("text_zoom_2x", 200, 80, [&](Canvas& c) {
        c.set_transform(engine::Transform2D::make({}, 0, {2, 2}));
        draw(c);
    });
    Ink a = find(one, [](Rgba8 p) { return p.a > 128; });
    Ink b = find(two, [](Rgba8 p) { return p.a > 128; });
    EXPECT_NEAR(b.box.x1 - b.box.x0, 2 * (a.box.x1 - a.box.x0), 3);
    // Rendered at 40 px, not stretched from 20: the edges stay one or two pixels soft.
    int soft = find(two, [](Rgba8 p) { return p.a > 20 && p.a < 235; }).count;
    int solid = b.count;
    EXPECT_LT(soft, solid);
}

TEST_F(TextRender, MixedScriptLineStaysInsideItsMeasuredBox) {
    const char* text = "Cat 猫 ねこ Кот 😺";
    const float outline = 6;
    Vec2 size = font->measure(34, text);
    Vec2 at{12, 12};
    Image img = render("text_mixed_line", 320, 70, [&](Canvas& c) {
        c.draw_text(font->with_weight(900), 34, at, text, Color::hex(0xfff8f0),
                    {.size = outline, .color = Color::hex(0x6b4a3f)});
    });
    Ink ink = find(img, [](Rgba8 p) { return p.a > 20; });
    ASSERT_FALSE(ink.box.empty());
    // The measured box, grown by the half of the stroke that lies outside the glyphs.
    float pad = outline / 2 + 1;
    EXPECT_GE(ink.box.x0, at.x - pad);
    EXPECT_LE(ink.box.x1, at.x + size.x + pad);
    EXPECT_GE(ink.box.y0, at.y - pad);
    EXPECT_LE(ink.box.y1, at.y + size.y + pad);
    EXPECT_GT(find(img, colourful).count, 100);  // the emoji
    Ink brown = find(img, [](Rgba8 p) { return p.a > 240 && std::abs(p.r - 0x6b) < 8 && std::abs(p.b - 0x3f) < 8; });
    Ink cream = find(img, [](Rgba8 p) { return p.a > 240 && p.r > 245 && p.g > 240 && p.b > 230; });
    EXPECT_GT(brown.count, 300);
    EXPECT_GT(cream.count, 300);
}

TEST_F(TextRender, EmojiTakeNoOutline) {
    auto draw = [&](float outline) {
        return [this, outline](Canvas& c) {
            c.draw_text(*font, 48, {16, 16}, "😺", Color::hex(0xfff8f0),
                        {.size = outline, .color = Color::hex(0x6b4a3f)});
        };
    };
    Image plain = render("text_emoji_plain", 100, 120, draw(0));
    Image outlined = render("text_emoji_outlined", 100, 120, draw(8));
    Box emoji = find(plain, [](Rgba8 p) { return p.a > 0; }).box;
    ASSERT_FALSE(emoji.empty());
    EXPECT_GT(find(outlined, colourful).count, 300);
    // Around the emoji, where a letter's outline would lie, nothing is drawn.
    int around = 0;
    for (int y = emoji.y0 - 6; y <= emoji.y1 + 6; ++y)
        for (int x = emoji.x0 - 6; x <= emoji.x1 + 6; ++x) {
            bool inside = x >= emoji.x0 && x <= emoji.x1 && y >= emoji.y0 && y <= emoji.y1;
            around += !inside && outlined.pixel(x, y).a > 0;
        }
    EXPECT_EQ(around, 0);
}
