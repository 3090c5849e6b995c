// The art tools' image methods on small synthetic images.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/art_kit/alpha_check.h"
#include "tools/art_kit/cell_backing.h"
#include "tools/art_kit/content_box.h"
#include "tools/art_kit/glow.h"
#include "tools/art_kit/key_out.h"
#include "tools/art_kit/output_set.h"
#include "tools/art_kit/recolour.h"
#include "tools/art_kit/sheet_slicer.h"
#include "tools/art_kit/simplex_noise.h"

using engine::Image;
using engine::Rgba8;

namespace {

// CLEAR has zero colour as well as zero alpha, so comparing a pixel with it also demands that the
// keying wiped the colour.
const Rgba8 WHITE{255, 255, 255, 255}, INK{60, 40, 30, 255}, RED{255, 0, 0, 255}, CLEAR{0, 0, 0, 0};

// Covers columns x to x + w - 1 and rows y to y + h - 1, and a zero size writes nothing. Nothing
// is clipped here, so callers keep the rectangle inside the image.
void fill(Image& img, int x, int y, int w, int h, Rgba8 p) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) img.set_pixel(i, j, p);
}

// A dark ring (outline) from (x, y) of side s, its inside left white.
void ring(Image& img, int x, int y, int s) {
    // The dark square goes first and the white one over it, which leaves an outline one pixel
    // wide. With s = 6 that is 36 pixels: 20 of ink around 16 of white.
    fill(img, x, y, s, s, INK);
    fill(img, x + 1, y + 1, s - 2, s - 2, WHITE);
}

}  // namespace

TEST(KeyOut, WhiteBorderKeysReachableWhiteAndKeepsEnclosedWhite) {
    Image img(12, 12, WHITE);
    ring(img, 3, 3, 6);
    int keyed = art::KeyOut::white_border(img);
    // All 144 pixels of the 12 x 12 image except the 6 x 6 ring square, so neither the outline nor
    // the white inside it may be counted.
    EXPECT_EQ(keyed, 144 - 36);
    EXPECT_EQ(img.pixel(0, 0), CLEAR);
    EXPECT_EQ(img.pixel(5, 5), WHITE);  // enclosed by the outline
    EXPECT_EQ(img.pixel(3, 3), INK);
}

TEST(KeyOut, WhiteBorderNeverCrossesATransparentPixel) {
    Image img(9, 9, WHITE);
    fill(img, 2, 2, 5, 5, CLEAR);  // a transparent wall ...
    fill(img, 3, 3, 3, 3, WHITE);  // ... around white reachable only through it
    art::KeyOut::white_border(img);
    // White reached only by stepping over clear pixels must survive, so transparency stops the
    // walk just as an outline does.
    EXPECT_EQ(img.pixel(4, 4), WHITE);
    EXPECT_EQ(img.pixel(0, 4), CLEAR);
}

TEST(KeyOut, WhiteThresholdIsStrict) {
    // 204 / 255 is exactly 0.8, and one channel at the limit is enough to keep the pixel although
    // green and blue are full.
    Image img(3, 1, Rgba8{204, 255, 255, 255});  // r is exactly 0.8: not background
    EXPECT_EQ(art::KeyOut::white_border(img), 0);
}

TEST(KeyOut, CornerMatteKeysGreyFromCornersOnly) {
    Image img(10, 10, Rgba8{230, 230, 230, 255});
    ring(img, 2, 2, 6);
    fill(img, 3, 3, 4, 4, Rgba8{230, 230, 230, 255});  // grey inside the frame stays
    int keyed = art::KeyOut::light_grey_corners(img);
    // The frame covers 36 of the 100 pixels. The 16 grey ones inside match the background colour
    // exactly, so only their being cut off from the corners saves them.
    EXPECT_EQ(keyed, 100 - 36);
    EXPECT_EQ(img.pixel(4, 4).a, 255);
    EXPECT_EQ(img.pixel(9, 9), CLEAR);
}

TEST(KeyOut, CornerMatteKeysNothingWithoutBackgroundCorners) {
    Image img(6, 6, Rgba8{230, 230, 230, 255});
    // Only the four corner pixels turn dark. The other 32 stay light grey, many of them on the
    // border, so a fill started from the whole border instead of the corners would fail here.
    for (auto [x, y] : {std::pair{0, 0}, {5, 0}, {0, 5}, {5, 5}}) img.set_pixel(x, y, INK);
    EXPECT_EQ(art::KeyOut::light_grey_corners(img), 0);
}

TEST(KeyOut, GreyClassification) {
    // The cases sit on both sides of two limits. A channel spread of 23 (255 to 232) still counts
    // as grey and one of 105 does not, while an even 130 is refused for being too dark.
    struct Case {
        Rgba8 p;
        bool grey;
    } cases[] = {{{230, 230, 230, 255}, true},
                 {{255, 247, 232, 255}, true},
                 {{130, 130, 130, 255}, false},
                 {{255, 200, 150, 255}, false},
                 {{0, 0, 0, 255}, false}};
    // The red value is cast to int because a stream would print an 8-bit channel as a character.
    for (const auto& c : cases) EXPECT_EQ(art::KeyOut::is_light_grey(c.p), c.grey) << int(c.p.r);
}

TEST(KeyOut, RedKeyFollowsRedAndClearFromTheBorder) {
    Image img(10, 10, RED);
    fill(img, 0, 0, 3, 10, CLEAR);
    ring(img, 4, 4, 4);
    fill(img, 5, 5, 2, 2, RED);  // red enclosed by the sprite stays
    art::KeyOut::red_border(img);
    EXPECT_EQ(img.pixel(9, 9), CLEAR);
    // Same colour as the keyed background, but the ink ring around (5, 5) cuts it off from the
    // border.
    EXPECT_EQ(img.pixel(5, 5), RED);
    EXPECT_EQ(img.pixel(4, 4), INK);
}

TEST(KeyOut, LightEverywhereKeysDisconnectedLightGreyKeepingColour) {
    Image img(4, 1, INK);
    img.set_pixel(2, 0, {240, 240, 240, 255});
    img.set_pixel(3, 0, {250, 230, 200, 255});  // warm cream: too much colour to key
    EXPECT_EQ(art::KeyOut::light_everywhere(img), 1);
    // This method clears only the alpha and leaves the colour in place, so the result is not equal
    // to CLEAR, unlike with the border methods above.
    EXPECT_EQ(img.pixel(2, 0), (Rgba8{240, 240, 240, 0}));
    EXPECT_EQ(img.pixel(3, 0).a, 255);
}

TEST(ContentBox, SquarePlacementCentresTheBoxRoundingDown) {
    Image img(200, 200);
    fill(img, 30, 40, 101, 90, INK);
    auto box = art::ContentBox::find(img, art::ContentBox::OPAQUE);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x, 30);
    EXPECT_EQ(box->width, 101);
    EXPECT_EQ(box->height, 90);
    // The side is the longer box edge plus the margin twice: 101 + 2 * 8 = 117. The 90 rows then
    // start at (117 - 90) / 2 = 13.5, rounded down to 13, and end at 13 + 89 = 102.
    Image sq = art::ContentBox::square(img, *box, 8);
    EXPECT_EQ(sq.width(), 117);
    EXPECT_EQ(sq.height(), 117);
    EXPECT_EQ(sq.pixel(8, 13), INK);
    EXPECT_EQ(sq.pixel(7, 13), CLEAR);
    EXPECT_EQ(sq.pixel(8, 12), CLEAR);
    EXPECT_EQ(sq.pixel(108, 102), INK);
}

TEST(ContentBox, ThresholdsAndEmptyImages) {
    Image img(5, 5);
    img.set_pixel(2, 2, {0, 0, 0, 128});  // alpha 0.502: content
    img.set_pixel(4, 4, {0, 0, 0, 127});  // alpha 0.498: not content
    auto box = art::ContentBox::find(img, art::ContentBox::OPAQUE);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->width, 1);
    // A new image starts fully transparent, so even the loosest threshold finds no box and the
    // result is empty rather than a box of zero size.
    EXPECT_FALSE(art::ContentBox::find(Image(4, 4), art::ContentBox::ANY));
}

TEST(ContentBox, ColumnBandsSplitAtEmptyColumns) {
    Image img(30, 10);
    fill(img, 1, 2, 4, 3, INK);
    fill(img, 6, 5, 2, 4, INK);
    // Column 7 already belongs to the second block, so the band grows upwards: rows 1 to 8, a
    // height of 8, even though rows 2 to 4 are empty.
    fill(img, 7, 1, 1, 1, INK);  // same band as the one before: shares its columns
    fill(img, 20, 0, 5, 10, INK);
    auto bands = art::ContentBox::column_bands(img);
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[1].x, 6);
    EXPECT_EQ(bands[1].y, 1);
    EXPECT_EQ(bands[1].height, 8);
    EXPECT_EQ(art::ContentBox::describe({bands[0]}), "[1,2 4x3]");
}

TEST(Recolour, BluePixelsTurnPinkWithClampedSaturation) {
    Image img(4, 1);
    img.set_pixel(0, 0, {40, 90, 220, 255});    // strong blue
    img.set_pixel(1, 0, {40, 90, 220, 100});    // blue, alpha below 0.5
    // Saturation is (215 - 200) / 215, about 0.07, so this near-grey pixel must stay as it is.
    img.set_pixel(2, 0, {200, 205, 215, 255});  // blue hue, saturation below 0.12
    img.set_pixel(3, 0, {220, 90, 40, 255});    // orange
    // A count of one also covers the orange pixel, which has no check of its own below.
    EXPECT_EQ(art::Recolour::blue_to_pink(img), 1);
    engine::Rgba8 p = img.pixel(0, 0);
    engine::Hsv hsv = engine::rgb_to_hsv(p.r / 255.f, p.g / 255.f, p.b / 255.f);
    // The hue target is a fraction of the circle while rgb_to_hsv gives degrees: 0.94 * 360 =
    // 338.4. The tolerances absorb the rounding to 8-bit channels.
    EXPECT_NEAR(hsv.h, 0.94f * 360, 2.0f);
    EXPECT_GE(hsv.s, 0.55f - 0.01f);
    EXPECT_LE(hsv.s, 0.85f + 0.01f);
    EXPECT_NEAR(hsv.v, 220 / 255.f, 0.01f);
    EXPECT_EQ(img.pixel(1, 0), (Rgba8{40, 90, 220, 100}));
    EXPECT_EQ(img.pixel(2, 0), (Rgba8{200, 205, 215, 255}));
}

TEST(Glow, AddsTheMarginAndCapsTheAlpha) {
    Image src(40, 30, INK);
    Image glow = art::Glow::around(src);
    EXPECT_EQ(glow.width(), 40 + 128);
    EXPECT_EQ(glow.height(), 30 + 128);
    // The margin is 64 on each side, so the source's middle (20, 15) lands at (84, 79).
    engine::Rgba8 centre = glow.pixel(84, 79);
    // 0.85 * 255 = 216.75, which rounds to 217.
    EXPECT_EQ(centre.a, 217);  // 0.85 cap
    EXPECT_EQ(centre.r, 252);
    EXPECT_EQ(glow.pixel(0, 0).a, 0);
}

TEST(Glow, BoxBlurAveragesWithEdgeValues) {
    std::vector<float> plane = {0, 0, 3, 0, 0};
    // Radius 1 averages three neighbours in place, so the single 3 spreads as 3 / 3 = 1 over three
    // cells.
    art::Glow::box_blur(plane, 5, 1, 1);
    std::vector<float> expected = {0, 1, 1, 1, 0};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(plane[i], expected[i]);
    std::vector<float> edge = {3, 0, 0};
    art::Glow::box_blur(edge, 3, 1, 1);
    EXPECT_FLOAT_EQ(edge[0], 2.0f);  // (3 + 3 + 0) / 3: the edge repeats
}

TEST(AlphaCheck, ClassifiesTransparency) {
    Image opaque(3, 3, INK);
    EXPECT_EQ(art::AlphaCheck::classify(opaque), art::AlphaCheck::Kind::NONE);
    opaque.set_pixel(1, 1, CLEAR);
    EXPECT_EQ(art::AlphaCheck::classify(opaque), art::AlphaCheck::Kind::BIT);
    // The clear pixel from the step before is still there, so one partly transparent pixel is
    // enough to outrank it.
    opaque.set_pixel(0, 0, {0, 0, 0, 40});
    EXPECT_EQ(art::AlphaCheck::classify(opaque), art::AlphaCheck::Kind::BLEND);
}

TEST(AlphaCheck, EdgeAlphaLooksAtTheFourOuterRowsAndColumns) {
    Image img(20, 20);
    // Ink fills 4 to 15 on both axes and leaves exactly four clear rows and columns on each side;
    // a check five deep would already meet it.
    fill(img, 4, 4, 12, 12, INK);
    EXPECT_EQ(art::AlphaCheck::edge_alpha(img), 0.0f);
    img.set_pixel(19, 10, {0, 0, 0, 255});
    // One opaque pixel gives the full 1.0, so the result is the largest alpha found, not an
    // average.
    EXPECT_EQ(art::AlphaCheck::edge_alpha(img), 1.0f);
}

TEST(SheetSlicer, CutsKeysAndTrimsOneRectangle) {
    Image sheet(40, 20, RED);
    fill(sheet, 5, 6, 4, 3, INK);
    fill(sheet, 25, 5, 5, 5, INK);
    // The rectangle holds only the first block. After the red is keyed out the cut shrinks to the
    // ink, 4 x 3, so the position in the sheet is lost.
    auto sprite = art::SheetSlicer::cut(sheet, {0, 0, 20, 20});
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width(), 4);
    EXPECT_EQ(sprite->height(), 3);
    EXPECT_EQ(sprite->pixel(0, 0), INK);
    EXPECT_FALSE(art::SheetSlicer::cut(sheet, {10, 12, 10, 8}));  // background only
}

TEST(CellBacking, PassesItsOwnCheckWithOpaqueEdgeMiddles) {
    Image tile = art::CellBacking::bake();
    ASSERT_EQ(tile.width(), 128);
    EXPECT_EQ(art::CellBacking::check(tile), "");
    EXPECT_EQ(tile.pixel(0, 0).a, 0);
    for (auto [x, y] : {std::pair{64, 0}, {64, 127}, {0, 64}, {127, 64}}) EXPECT_EQ(tile.pixel(x, y).a, 255);
    EXPECT_GT(tile.pixel(64, 120).g, tile.pixel(64, 120).r);  // green
    // A blank tile of the right size must draw a complaint, which shows that the empty answer
    // above is not given to everything.
    EXPECT_NE(art::CellBacking::check(Image(128, 128)), "");
}

TEST(SimplexNoise, SeededRepeatableAndBounded) {
    art::SimplexNoise a(7), b(7), c(8);
    // The limits start swapped, so the first sample replaces both.
    float lo = 1, hi = -1;
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        float x = i * 0.37f, y = i * 0.21f;
        float n = a.fbm(x, y, {.octaves = 2, .frequency = 0.42f});
        EXPECT_EQ(n, b.fbm(x, y, {.octaves = 2, .frequency = 0.42f}));
        differs |= n != c.fbm(x, y, {.octaves = 2, .frequency = 0.42f});
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_TRUE(differs);
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    // Staying within -1 to 1 is not enough, since a flat plane would pass too; the samples must
    // also reach past 0.3 on both sides.
    EXPECT_LT(lo, -0.3f);
    EXPECT_GT(hi, 0.3f);
}

TEST(OutputSet, WritesAllOrNone) {
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("art_output_set_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string first = (dir / "a.png").string();
    ASSERT_TRUE(Image(2, 2, INK).save_png(first));
    auto before = Image::load(first);

    art::OutputSet failing;
    failing.add(first, Image(3, 3, RED));
    // The writable picture is added before this one, so the set must hold back or undo a.png once
    // its second member fails.
    failing.add(first + "/b.png", Image(1, 1, INK));  // under a file: cannot be written
    auto result = failing.commit();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(*Image::load(first), *before);  // the old output stays
    // A failed commit must not leave its temporary file beside the old output either.
    EXPECT_FALSE(fs::exists(first + ".partial"));

    art::OutputSet good;
    good.add(first, Image(3, 3, RED));
    // The folder "sub" does not exist yet, so commit has to create it.
    good.add((dir / "sub" / "b.png").string(), Image(1, 1, INK));
    EXPECT_TRUE(good.commit().ok);
    EXPECT_EQ(Image::load(first)->width(), 3);
    EXPECT_TRUE(fs::exists(dir / "sub" / "b.png"));
    fs::remove_all(dir);
}
