// The web build's SVG renderer, held to librsvg (the desktop's) on the documents the game
// draws at run time: the theme's stroked glyphs and its check boxes.

#include "engine/image/src/svg_lite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/log.h"
#include "engine/image/image.h"

using engine::Image;
using engine::LogCapture;
using engine::LogLevel;
using engine::SvgLite;

namespace {

// The view box stays 24 units square whatever px is, so the stroke scales with the picture: at px
// = 40 a width of 3.4 becomes 3.4 * 40 / 24, about 5.7 pixels. The arguments must keep the order
// of the placeholders: two sizes, path, colour.
std::string glyph(const char* path, const char* color, int px) {
    return engine::format(
        "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d' viewBox='0 0 24 24'>"
        "<path d='%s' fill='none' stroke='%s' stroke-width='3.4' stroke-linecap='round' "
        "stroke-linejoin='round'/></svg>",
        px, px, path, color);
}

std::string check_box(bool ticked, int px) {
    std::string tick = ticked ? "<path d='M6.5 12.5l3.5 3.5 7.5-8.5' fill='none' stroke='#666666' stroke-width='3.4' "
                                "stroke-linecap='round' stroke-linejoin='round'/>"
                              : "";
    return engine::format(
        "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d' viewBox='0 0 24 24'>"
        "<rect x='2.5' y='2.5' width='19' height='19' rx='5' fill='%s' stroke='#666666' "
        "stroke-width='2.6'/>%s</svg>",
        px, px, ticked ? "#ffffff" : "none", tick.c_str());
}

struct Difference {
    // Holds the plain sum while compare() runs and becomes a mean only at its end.
    double mean_alpha = 0;  // over all pixels, 0..255
    int max_alpha = 0;
    int max_color = 0;  // over pixels both draw at least half opaque
};

// Walks the size of a and reads b at the same coordinates, so both images must have the same size.
Difference compare(const Image& a, const Image& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            engine::Rgba8 p = a.pixel(x, y), q = b.pixel(x, y);
            int alpha = std::abs(p.a - q.a);
            d.mean_alpha += alpha;
            d.max_alpha = std::max(d.max_alpha, alpha);
            // A pixel that either side leaves nearly clear has no colour worth comparing, so only
            // the alpha measures count there.
            if (p.a >= 128 && q.a >= 128)
                d.max_color = std::max({d.max_color, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    // The cast comes before the product, so the pixel count is worked out in double and cannot
    // overflow an int.
    d.mean_alpha /= double(a.width()) * a.height();
    return d;
}

TEST(SvgLite, DrawsTheThemesGlyphsAsLibrsvgDoes) {
    struct Case {
        const char* name;
        std::string svg;
        int px;
    };
    for (const Case& c :
         {Case{"option arrow", glyph("M5 9l7 7 7-7", "#fff8f0", 40), 40},
          Case{"menu check", glyph("M5 13l4 4 10-11", "#e85f4d", 44), 44}, Case{"check box", check_box(false, 36), 36},
          Case{"ticked check box", check_box(true, 36), 36}}) {
        std::optional<Image> ours = SvgLite::render(c.svg, c.px, c.px);
        std::optional<Image> theirs = Image::from_svg(c.svg, c.px, c.px);
        // Stops the test here if either renderer gave nothing, since the lines below dereference
        // both.
        ASSERT_TRUE(ours && theirs) << c.name;
        ASSERT_EQ(ours->width(), c.px);
        ASSERT_EQ(ours->height(), c.px);
        Difference d = compare(*ours, *theirs);
        // The mean catches a stroke that is slightly off everywhere, the maximum a single bad
        // spot. For the 40 pixel arrow, a mean below 1 allows a summed difference under 1600.
        EXPECT_LT(d.mean_alpha, 1.0) << c.name;
        EXPECT_LT(d.max_alpha, 24) << c.name << ": edges may differ by a part of a pixel, no more";
        EXPECT_LE(d.max_color, 8) << c.name;
    }
}

TEST(SvgLite, TakesTheSizeFromTheDocumentWhenNoneIsGiven) {
    // The rect fills the whole view box, and the box has the same 3:1 shape as the stated size.
    const std::string wide =
        "<svg width='30' height='10' viewBox='0 0 3 1'><rect width='3' height='1' fill='#f00'/></svg>";
    struct Case {
        int width, height, out_width, out_height;
    };
    // A zero side is worked out from the other one by the 3:1 shape: width 60 gives height 20,
    // height 5 gives width 15. Two zeros take the document's 30 by 10, and two given sides are
    // kept as they are.
    for (Case c : {Case{0, 0, 30, 10}, Case{60, 0, 60, 20}, Case{0, 5, 15, 5}, Case{8, 8, 8, 8}}) {
        std::optional<Image> image = SvgLite::render(wide, c.width, c.height);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), c.out_width);
        EXPECT_EQ(image->height(), c.out_height);
    }
    // The scale is the smaller of 8/3 and 8/1, so the drawing is 8 wide and about 2.7 high, from y
    // = 2.7 to 5.3. Row 0 is therefore clear and row 4 fully covered.
    std::optional<Image> image = SvgLite::render(wide, 8, 8);  // the view box fits, centred
    EXPECT_EQ(image->pixel(4, 0).a, 0);
    EXPECT_EQ(image->pixel(4, 4), (engine::Rgba8{255, 0, 0, 255}));
}

// Each document must give no image at all, and an error that names the offending part, so that an
// unsupported drawing is noticed rather than shown half done.
TEST(SvgLite, RefusesWhatItDoesNotDraw) {
    struct Case {
        const char* svg;
        const char* logged;
    };
    for (Case c :
         {Case{"<svg width='4' height='4'><circle r='2'/></svg>", "<circle>"},
          Case{"<svg width='4' height='4'><path d='M0 0C1 1 2 2 3 3'/></svg>", "'C'"},
          Case{"<svg width='4' height='4'><path d='M0 0L4 4' transform='scale(2)'/></svg>", "transform"},
          Case{"<svg width='4' height='4'><rect width='4' height='4' style='fill:red'/></svg>", "style"},
          Case{"<svg width='4' height='4'><rect width='4' height='4' fill='red'/></svg>", "\"red\""},
          Case{"<svg width='4em' height='4'/>", "4em"}, Case{"<svg width='4' height='4'><svg/></svg>", "nested"},
          Case{"<svg width='4' height='4'><path d='M0 0L4 4/></svg>", "cannot parse"}, Case{"<svg/>", "no size"}}) {
        // A fresh capture for each case, so that an earlier case's message cannot satisfy this
        // one.
        LogCapture log;
        // No size is passed, which the last case depends on: with nothing in the document either,
        // there is no size to use.
        EXPECT_FALSE(SvgLite::render(c.svg)) << c.svg;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << c.svg;
    }
}

}  // namespace
