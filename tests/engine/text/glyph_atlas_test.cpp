/*
 * Checks how an atlas turns laid-out text into quads: where each glyph lands in layout units, and
 * which pixels of which page it samples. The tests lay text out with the fixture's font, pass it
 * to the atlas through quads() and then inspect the returned rectangles and the page pixels behind
 * them. An atlas keeps what it has rasterised between calls, so several tests ask the same one
 * twice and compare versions, positions or pixels; there the order of the calls matters. Each test
 * makes its own atlas, so none starts with glyphs left by another.
 */
#include "engine/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "tests/support/test_fonts.h"

using engine::Font;
using engine::GlyphAtlas;
using engine::GlyphQuad;
using engine::Image;

namespace {

// Summed alpha of a quad's source pixels.
long ink(const GlyphAtlas& atlas, const GlyphQuad& q) {
    long sum = 0;
    const Image& page = atlas.page(q.page);
    for (int y = q.source.y; y < q.source.y + q.source.height; ++y)
        for (int x = q.source.x; x < q.source.x + q.source.width; ++x) sum += page.pixel(x, y).a;
    return sum;
}

// Largest difference between colour channels over the quad's opaque pixels.
int colourfulness(const GlyphAtlas& atlas, const GlyphQuad& q) {
    int best = 0;
    const Image& page = atlas.page(q.page);
    for (int y = q.source.y; y < q.source.y + q.source.height; ++y)
        for (int x = q.source.x; x < q.source.x + q.source.width; ++x) {
            engine::Rgba8 p = page.pixel(x, y);
            // Nearly clear pixels are passed over, so soft edges don't count. A white or grey
            // pixel gives 0, while (255, 200, 40) gives the largest of 55, 160 and 215.
            if (p.a > 200) best = std::max({best, std::abs(p.r - p.g), std::abs(p.g - p.b), std::abs(p.r - p.b)});
        }
    return best;
}

// Starts from an empty vector, so the indices in a test count this layout's quads alone. The atlas
// is not const: asking for quads also rasterises glyphs it doesn't hold yet.
std::vector<GlyphQuad> quads_of(GlyphAtlas& atlas, const engine::TextLayout& layout, float outline = 0) {
    std::vector<GlyphQuad> out;
    atlas.quads(layout, out, outline);
    return out;
}

// Right and bottom edges are exclusive, so rectangles that merely touch don't overlap: with x 0
// and width 10 against x 10, the test 10 < 10 fails.
bool overlaps(const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class Atlas : public ::testing::Test {
protected:
    void SetUp() override {
        std::optional<Font> f = test_fonts::with_chain();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use font->
        // without checking it.
        ASSERT_TRUE(f);
        font.emplace(*f);
    }
    std::optional<Font> font;
};

}  // namespace

TEST_F(Atlas, GlyphsSitOnTheBaselineAndAreCachedOnce) {
    GlyphAtlas atlas;
    engine::TextLayout text = font->layout(32, "Hi g");
    std::vector<GlyphQuad> quads = quads_of(atlas, text);
    ASSERT_EQ(quads.size(), 3u);  // the space has no ink
    const GlyphQuad& h = quads[0];
    EXPECT_NEAR(h.dest.position.y + h.dest.size.y, 0, 1);  // H stands on the baseline
    // 0.73 * 32 is 23.36, so a height between about 20.4 and 26.4 passes.
    EXPECT_NEAR(h.dest.size.y, 0.73f * 32, 3);             // cap height
    EXPECT_GT(quads[2].dest.end().y, 4);                   // g descends below it
    EXPECT_LT(quads[0].dest.end().x, quads[1].dest.position.x + 1);
    for (const GlyphQuad& q : quads) {
        EXPECT_FALSE(q.is_color);
        EXPECT_GT(ink(atlas, q), 0);
        // Red is read here, not alpha: the middle of a glyph may lie outside its strokes, yet the
        // mask must be white there too.
        EXPECT_EQ(atlas.page(q.page).pixel(q.source.x + q.source.width / 2, q.source.y + q.source.height / 2).r, 255);
    }
    uint64_t version = atlas.page_version(0);
    // The same letters in the other order: H is now at index 1 and must come from the place it was
    // given the first time.
    std::vector<GlyphQuad> again = quads_of(atlas, font->layout(32, "iH"));
    EXPECT_EQ(atlas.page_version(0), version);  // nothing new rasterised
    EXPECT_EQ(again[1].source.x, quads[0].source.x);
    std::filesystem::create_directories(SCREENSHOT_DIR);
    // Only fills the page for the screenshot below; the quads are dropped and nothing is checked
    // on them.
    quads_of(atlas, font->layout(28, "Outline 描边 😺 Привет", {}), 4);
    Image shot(512, 160, {40, 40, 60, 255});  // white masks show on a dark ground
    shot.blend(atlas.page(0), 0, 0);
    shot.save_png(SCREENSHOT_DIR "/glyph_atlas_page.png");
}

TEST_F(Atlas, OutlinesComeFirstAndSurroundTheirGlyph) {
    GlyphAtlas atlas;
    std::vector<GlyphQuad> quads = quads_of(atlas, font->layout(40, "oo"), 6);
    // Two letters give two outlines and then two fills, so quads[0] and quads[2] belong to the
    // same "o". With outlines first, a neighbour's outline can't cover a fill drawn in this order.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_TRUE(quads[0].is_outline);
    EXPECT_TRUE(quads[1].is_outline);
    EXPECT_FALSE(quads[2].is_outline);
    const engine::Rect2 fill = quads[2].dest, outline = quads[0].dest;
    // Half the stroke width lies outside the glyph on every side.
    EXPECT_NEAR(fill.position.x - outline.position.x, 3, 1);
    EXPECT_NEAR(outline.end().x - fill.end().x, 3, 1);
    EXPECT_NEAR(fill.position.y - outline.position.y, 3, 1);
    EXPECT_NEAR(outline.end().y - fill.end().y, 3, 1);
    EXPECT_GT(ink(atlas, quads[0]), ink(atlas, quads[2]));
}

TEST_F(Atlas, EmojiAreColourBitmapsScaledToTheSize) {
    GlyphAtlas atlas;
    for (float size : {16.f, 32.f, 64.f}) {
        std::vector<GlyphQuad> quads = quads_of(atlas, font->layout(size, "😺"));
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_TRUE(quads[0].is_color);
        // At size 32 the height should be 37.44, give or take 4.8; both figures grow with the
        // size.
        EXPECT_NEAR(quads[0].dest.size.y, size * 1.17f, size * 0.15f) << size;
        EXPECT_GT(colourfulness(atlas, quads[0]), 100);
    }
    // An outline asked for the text is left off the emoji: only the letter gets one.
    std::vector<GlyphQuad> outlined = quads_of(atlas, font->layout(32, "o😺"), 4);
    ASSERT_EQ(outlined.size(), 3u);
    EXPECT_TRUE(outlined[0].is_outline);
    EXPECT_FALSE(outlined[1].is_outline);
    EXPECT_FALSE(outlined[1].is_color);
    EXPECT_TRUE(outlined[2].is_color);
}

TEST_F(Atlas, WeightsAreCachedApart) {
    GlyphAtlas atlas;
    long regular = ink(atlas, quads_of(atlas, font->layout(40, "l"))[0]);
    long heavy = ink(atlas, quads_of(atlas, font->with_weight(900).layout(40, "l"))[0]);
    // If both weights shared one cache entry, the two sums would be equal and this would fail.
    EXPECT_GT(heavy, regular * 3 / 2);
}

TEST_F(Atlas, FullPagesOpenNewOnesWithoutOverlap) {
    GlyphAtlas atlas(64);
    // 26 letters and 10 digits, no character twice, so each needs a place of its own.
    std::vector<GlyphQuad> quads = quads_of(atlas, font->layout(20, "abcdefghijklmnopqrstuvwxyz0123456789"));
    EXPECT_EQ(quads.size(), 36u);
    EXPECT_GT(atlas.page_count(), 1);
    for (size_t i = 0; i < quads.size(); ++i) {
        const engine::PixelRect& r = quads[i].source;
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, 64);
        EXPECT_LE(r.y + r.height, 64);
        // Each pair is compared once. Equal coordinates on different pages are no clash, so the
        // page is checked first.
        for (size_t k = 0; k < i; ++k)
            EXPECT_FALSE(quads[k].page == quads[i].page && overlaps(quads[k].source, r)) << i << " " << k;
    }
}

// A screen's few labels fill a sliver of a page: the page is only as tall as its shelves,
// in doubling steps, so neither it nor its texture holds a megapixel of nothing.
TEST_F(Atlas, APageIsAsTallAsItsShelvesNeedAndGrowingKeepsItsGlyphs) {
    GlyphAtlas atlas;
    std::vector<GlyphQuad> first = quads_of(atlas, font->layout(24, "Play"));
    ASSERT_EQ(atlas.page_count(), 1);
    EXPECT_EQ(atlas.page(0).width(), GlyphAtlas::DEFAULT_PAGE_SIZE);
    EXPECT_EQ(atlas.page(0).height(), GlyphAtlas::FIRST_ROWS);
    const engine::PixelRect& p = first[0].source;
    // Copied out before the page grows, to have the old pixels to compare with afterwards.
    const Image before = atlas.page(0).sub_image(p);
    uint64_t version = atlas.page_version(0);
    // Four sizes of 26 letters add glyphs enough to need more shelves, but not a second page.
    for (float size : {30.f, 45.f, 60.f, 75.f}) quads_of(atlas, font->layout(size, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    ASSERT_EQ(atlas.page_count(), 1);
    EXPECT_GT(atlas.page(0).height(), GlyphAtlas::FIRST_ROWS);
    EXPECT_LT(atlas.page(0).height(), GlyphAtlas::DEFAULT_PAGE_SIZE);
    EXPECT_EQ(atlas.page(0).height() % GlyphAtlas::FIRST_ROWS, 0);
    EXPECT_GT(atlas.page_version(0), version);
    EXPECT_EQ(atlas.page(0).sub_image(p), before);
    // Asking again must find the glyph on its old row, not rasterise it anew elsewhere.
    EXPECT_EQ(quads_of(atlas, font->layout(24, "Play"))[0].source.y, p.y);
}

TEST_F(Atlas, GlyphsBiggerThanAPageAreSkippedAndLogged) {
    GlyphAtlas atlas(32);
    // Must exist before the quads are asked for, as that is when the error is logged.
    engine::LogCapture log;
    EXPECT_TRUE(quads_of(atlas, font->layout(120, "WW")).empty());
    EXPECT_EQ(log.entries().size(), 1u);  // once: the failure is cached too
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "does not fit"));
}

TEST_F(Atlas, ScaleRasterisesFinerInTheSameLayoutUnits) {
    GlyphAtlas atlas;
    engine::TextLayout text = font->layout(30, "Ag");
    std::vector<GlyphQuad> one, two;
    atlas.quads(text, one);
    // No outline, scale 2. Both calls use one atlas, so the scales must be cached apart: a reused
    // glyph would fail the height check below.
    atlas.quads(text, two, 0, 2);
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(two.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // A glyph 22 rows high at scale 1 may have 42 to 46 here, while its dest rectangle stays
        // where it was, within a unit.
        EXPECT_NEAR(two[i].source.height, 2 * one[i].source.height, 2);
        EXPECT_NEAR(two[i].dest.size.y, one[i].dest.size.y, 1);
        EXPECT_NEAR(two[i].dest.position.x, one[i].dest.position.x, 1);
        EXPECT_NEAR(two[i].dest.position.y, one[i].dest.position.y, 1);
    }
}
