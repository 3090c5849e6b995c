/*
 * Exercises Image from end to end: PNG and SVG input, PNG output, resizing, HSV conversion, and
 * copying or blending regions. Tests that touch the disk use the ImageFiles fixture and its
 * private folder, while the others stay in memory. Failures are expected to come back as false or
 * nullopt together with an error in the log, so a LogCapture has to exist before the failing call.
 * Colours are checked as straight alpha throughout, meaning that transparency never darkens the
 * stored channels. The header under test is included first, which proves that it compiles without
 * help from other headers.
 */
#include "engine/image/image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"

namespace fs = std::filesystem;
using engine::Image;
using engine::LogCapture;
using engine::LogLevel;
using engine::Rgba8;

namespace {

// A fresh folder per test, removed afterwards.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep apart tests that run at the same time in separate
        // processes.
        _dir = fs::temp_directory_path() / ("engine_image_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(_dir);
    }
    // Runs even when an ASSERT has cut the test body short, so failed tests leave no folder behind
    // either.
    void TearDown() override { fs::remove_all(_dir); }
    std::string path(const std::string& name) const { return (_dir / name).string(); }

    fs::path _dir;
};

// A picture whose channels depend on position, so that shifted or swapped pixels show up. Every
// third column has alpha 0 but keeps its colour, which catches code that drops colour under
// transparency. The alpha 128 + y fits a byte only up to a height of 128.
Image gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y,
                          {uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x + y) % 256),
                           uint8_t(x % 3 == 0 ? 0 : 128 + y)});
    return img;
}

// The stream is a temporary, closed at the end of the statement, so the file is complete on
// return. Binary mode keeps the bytes as given.
void write_bytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

TEST(Image, ConstructionAndPixelAccess) {
    Image img(3, 2, {1, 2, 3, 4});
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.height(), 2);
    EXPECT_EQ(img.pixel(2, 1), (Rgba8{1, 2, 3, 4}));
    EXPECT_EQ(img.pixel(3, 0), Rgba8{});  // out of range reads are transparent
    EXPECT_EQ(img.pixel(-1, 0), Rgba8{});
    img.set_pixel(5, 5, {9, 9, 9, 9});  // ignored
    img.set_pixel(0, 1, {9, 8, 7, 6});
    EXPECT_EQ(img.pixel(0, 1), (Rgba8{9, 8, 7, 6}));
    // A negative or zero side gives an empty image instead of an error.
    EXPECT_TRUE(Image(-2, 4).empty());
    EXPECT_TRUE(Image(0, 4).empty());
}

TEST_F(ImageFiles, PngRoundTripKeepsEveryPixel) {
    Image img = gradient(37, 21);
    ASSERT_TRUE(img.save_png(path("g.png")));
    std::optional<Image> back = Image::load(path("g.png"));
    ASSERT_TRUE(back);
    // Compares the transparent columns as well, so their hidden colour has to survive the file.
    EXPECT_EQ(*back, img);
    // No temporary file may remain beside the result after a successful save.
    EXPECT_FALSE(fs::exists(path("g.png.tmp")));

    std::optional<Image> from_bytes = Image::load_png_bytes(img.encode_png());
    ASSERT_TRUE(from_bytes);
    EXPECT_EQ(*from_bytes, img);
}

// The file is written with libpng directly so that it really holds a single channel; loading must
// spread the grey over r, g and b and add full alpha.
TEST_F(ImageFiles, GreyPngsLoadAsOpaqueRgba) {
    const uint8_t grey[6] = {0, 51, 102, 153, 204, 255};
    // libpng's simplified interface needs the struct zeroed and its version set before the call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 3;
    png.height = 2;
    png.format = PNG_FORMAT_GRAY;
    // A row stride of 0 means tightly packed rows, here 3 bytes each: pixel (1, 0) is grey[1] = 51
    // and pixel (2, 1) is grey[5] = 255.
    ASSERT_TRUE(png_image_write_to_file(&png, path("grey.png").c_str(), 0, grey, 0, nullptr));
    std::optional<Image> img = Image::load(path("grey.png"));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixel(1, 0), (Rgba8{51, 51, 51, 255}));
    EXPECT_EQ(img->pixel(2, 1), (Rgba8{255, 255, 255, 255}));
    EXPECT_FALSE(img->has_transparency());
}

TEST_F(ImageFiles, SaveReplacesAnExistingFileWhole) {
    ASSERT_TRUE(Image(4, 4, {255, 0, 0, 255}).save_png(path("a.png")));
    // The second image has another size as well as another colour, so leftovers of the first would
    // show in the width.
    ASSERT_TRUE(Image(2, 3, {0, 255, 0, 255}).save_png(path("a.png")));
    std::optional<Image> back = Image::load(path("a.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 2);
    EXPECT_EQ(back->pixel(1, 2), (Rgba8{0, 255, 0, 255}));
}

TEST_F(ImageFiles, SaveFailuresReturnFalseAndLog) {
    LogCapture log;
    // Not even root can create folders under /proc, so this fails whatever rights the tests run
    // with.
    EXPECT_FALSE(Image(2, 2).save_png("/proc/no/such/folder/x.png"));  // folders are made, but not here
    EXPECT_TRUE(log.contains(LogLevel::Error, "Image.save_png"));
    // Without this, the next check could be met by a message from the first failure.
    log.clear();
    EXPECT_FALSE(Image().save_png(path("empty.png")));
    EXPECT_TRUE(log.contains(LogLevel::Error, "empty"));
    EXPECT_FALSE(fs::exists(path("empty.png")));
}

TEST_F(ImageFiles, LoadFailuresGiveNulloptAndLog) {
    // Starts with a valid PNG signature, so the loader can't turn it away on the first bytes and
    // has to fail while decoding.
    write_bytes(path("corrupt.png"), "\x89PNG\r\n\x1a\nthis is not a png");
    std::vector<uint8_t> truncated = gradient(16, 16).encode_png();
    // The first half keeps the signature, but the data stops early.
    truncated.resize(truncated.size() / 2);
    write_bytes(path("bad.svg"), "<svg xmlns='http://www.w3.org/2000/svg'><rect");

    struct Case {
        const char* name;
        std::optional<Image> result;
    };
    // Has to come before the table: the loads run while the cases are being initialised, not in
    // the loop below.
    LogCapture log;
    Case cases[] = {
        {"missing file", Image::load(path("missing.png"))},
        {"missing svg", Image::load(path("missing.svg"))},
        {"corrupt png", Image::load(path("corrupt.png"))},
        {"truncated bytes", Image::load_png_bytes(truncated)},
        {"no bytes", Image::load_png_bytes({})},
        {"broken svg file", Image::load(path("bad.svg"))},
        {"svg without size", Image::from_svg("<svg xmlns='http://www.w3.org/2000/svg'/>")},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.result) << c.name;
    // Exactly one entry per failure: a silent failure or one reported twice changes the count.
    EXPECT_EQ(log.entries().size(), std::size(cases));
    for (const engine::LogEntry& e : log.entries()) {
        EXPECT_EQ(e.level, LogLevel::Error);
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(e.message.rfind("Image.", 0), 0u) << e.message;
    }
}

TEST(ImageSvg, RasterisesAnInlineDocumentWithStraightAlpha) {
    const char* svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
        "<rect x='0' y='0' width='10' height='10' fill='#ff0000'/>"
        "<rect x='10' y='0' width='10' height='10' fill='#0000ff' fill-opacity='0.5'/>"
        "</svg>";
    std::optional<Image> own = Image::from_svg(svg);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->width(), 20);
    EXPECT_EQ(own->height(), 10);
    EXPECT_EQ(own->pixel(5, 5), (Rgba8{255, 0, 0, 255}));
    // Half-opaque blue is held as about 128 in premultiplied form; 255 shows that the alpha was
    // divided back out.
    Rgba8 half = own->pixel(15, 5);
    EXPECT_EQ(half.b, 255);  // not darkened by premultiplication
    EXPECT_NEAR(half.a, 128, 1);

    // Twice the document's own size, so the border between the rectangles moves from x = 10 to x =
    // 20 and both samples lie well inside their halves.
    std::optional<Image> big = Image::from_svg(svg, 40, 20);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->width(), 40);
    EXPECT_EQ(big->pixel(10, 10), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(big->pixel(30, 10).b, 255);

    // With only a width given, the height follows from the scale: 60 / 20 = 3, and 3 * 10 = 30.
    std::optional<Image> by_width = Image::from_svg(svg, 60);
    ASSERT_TRUE(by_width);
    EXPECT_EQ(by_width->height(), 30);  // aspect kept
}

TEST(ImageSvg, ViewBoxStrokeDrawsAtTheRequestedSize) {
    // A chevron in a 24-unit box, the way icons are drawn.
    const char* svg =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#fff8f0' "
        "stroke-width='3.4' stroke-linecap='round' stroke-linejoin='round'><path d='M5 9l7 7 7-7'/></svg>";
    // The document has a viewBox but no width or height, so the requested size sets the scale: 48
    // / 24 = 2 pixels a unit. The stroke is then 6.8 pixels wide, enough for the tip pixel to be
    // fully covered.
    std::optional<Image> img = Image::from_svg(svg, 48, 48);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixel(2, 2).a, 0);  // outside the stroke
    Rgba8 tip = img->pixel(24, 32);    // the chevron's tip at (12, 16)
    EXPECT_EQ(tip.a, 255);
    EXPECT_EQ(tip, (Rgba8{0xff, 0xf8, 0xf0, 255}));
    EXPECT_TRUE(img->has_transparency());
}

TEST_F(ImageFiles, LoadsSvgFilesByExtension) {
    // The upper-case extension is deliberate: the format must be recognised whatever the case.
    write_bytes(path("dot.SVG"),
                "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                "<rect width='8' height='8' fill='#00ff00'/></svg>");
    std::optional<Image> img = Image::load(path("dot.SVG"));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixel(4, 4), (Rgba8{0, 255, 0, 255}));
}

// Holds only if the filter weights add up to one at every pixel, edges included. The sizes shrink
// both sides, grow both, change the height alone and go down to a single pixel.
TEST(ImageResize, ConstantImageStaysConstant) {
    Image img(23, 17, {200, 100, 50, 255});
    for (auto [w, h] : {std::pair{7, 5}, {50, 40}, {23, 9}, {1, 1}}) {
        Image out = img.resized(w, h);
        ASSERT_EQ(out.width(), w);
        ASSERT_EQ(out.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(out.pixel(x, y), (Rgba8{200, 100, 50, 255})) << w << "x" << h;
    }
}

TEST(ImageResize, DownscaledCheckerAveragesToGrey) {
    Image checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t v = (x + y) % 2 ? 255 : 0;
            checker.set_pixel(x, y, {v, v, v, 255});
        }
    Image out = checker.resized(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Rgba8 p = out.pixel(x, y);
            // Each output pixel covers an 8x8 block, half black and half white, so the mean is
            // 127.5. Picking single pixels would give 0 or 255, and averaging in linear light
            // about 188.
            EXPECT_NEAR(p.r, 128, 2) << x << "," << y;
            EXPECT_EQ(p.a, 255);
        }
}

TEST(ImageResize, TransparentPixelsLendNoColour) {
    // Opaque red next to fully transparent green: a naive filter would bleed green in.
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) img.set_pixel(x, y, x < 8 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 0});
    // Each output column covers four source columns, so the red edge at x = 8 falls between output
    // columns 1 and 2. Colours have to be weighted by alpha for the green to count for nothing.
    Image out = img.resized(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Rgba8 p = out.pixel(x, y);
            // The colour of a fully transparent pixel can't be seen, so it is left unchecked.
            if (p.a == 0) continue;
            EXPECT_EQ(p.g, 0) << x;
            EXPECT_GT(p.r, 250) << x;
        }
    EXPECT_EQ(out.pixel(0, 0).a, 255);
    EXPECT_EQ(out.pixel(3, 0).a, 0);
}

TEST(ImageResize, UpscaleKeepsEdgesAndDegenerateSizesAreEmpty) {
    Image img(2, 1);
    img.set_pixel(0, 0, {0, 0, 0, 255});
    img.set_pixel(1, 0, {255, 255, 255, 255});
    Image out = img.resized(20, 3);
    EXPECT_LT(out.pixel(0, 1).r, 10);
    EXPECT_GT(out.pixel(19, 1).r, 245);
    // Allows a dip of up to 8 between neighbours, as a filter may ring slightly. The sum is done
    // in int, so 255 + 8 does not wrap.
    for (int x = 1; x < 20; ++x) EXPECT_GE(out.pixel(x, 1).r + 8, out.pixel(x - 1, 1).r);  // roughly monotone
    EXPECT_TRUE(img.resized(0, 5).empty());
    EXPECT_TRUE(Image().resized(4, 4).empty());
    EXPECT_EQ(img.resized(2, 1), img);
}

TEST(ImageHsv, RoundTripsAndKnownColours) {
    struct Case {
        float r, g, b, h, s, v;
    };
    // The last row by hand: v is the maximum 0.4, s is (0.4 - 0.2) / 0.4 = 0.5, and with green
    // largest h is 120 + 60 * (0.3 - 0.2) / 0.2 = 150. Greys have no hue and must give 0, and
    // black must give s = 0 without dividing by its zero maximum.
    const Case cases[] = {
        {1, 0, 0, 0, 1, 1},  {0, 1, 0, 120, 1, 1},    {0, 0, 1, 240, 1, 1},
        {1, 1, 0, 60, 1, 1}, {1, 0, 1, 300, 1, 1},    {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
        {0, 0, 0, 0, 0, 0},  {1, 0, 0.5f, 330, 1, 1}, {0.2f, 0.4f, 0.3f, 150, 0.5f, 0.4f},
    };
    for (const Case& c : cases) {
        engine::Hsv hsv = engine::rgb_to_hsv(c.r, c.g, c.b);
        EXPECT_NEAR(hsv.h, c.h, 1e-3) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(hsv.s, c.s, 1e-5);
        EXPECT_NEAR(hsv.v, c.v, 1e-5);
        float r, g, b;
        engine::hsv_to_rgb(hsv, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-5);
        EXPECT_NEAR(g, c.g, 1e-5);
        EXPECT_NEAR(b, c.b, 1e-5);
    }
    for (int i = 0; i < 1000; ++i) {
        // Spreads the channels over 0 to 1 in steps of 0.01, the same on every run: i = 1 gives
        // 0.37, 0.53, 0.71.
        float r = (i * 37 % 101) / 100.f, g = (i * 53 % 101) / 100.f, b = (i * 71 % 101) / 100.f;
        engine::Hsv hsv = engine::rgb_to_hsv(r, g, b);
        ASSERT_GE(hsv.h, 0);
        // 360 itself is excluded, so that red has a single hue, 0.
        ASSERT_LT(hsv.h, 360);
        float r2, g2, b2;
        engine::hsv_to_rgb(hsv, r2, g2, b2);
        ASSERT_NEAR(r2, r, 1e-5);
        ASSERT_NEAR(g2, g, 1e-5);
        ASSERT_NEAR(b2, b, 1e-5);
    }
    float r, g, b;
    // -120 is the same hue as 240, pure blue.
    engine::hsv_to_rgb({-120, 1, 1}, r, g, b);  // hue wraps around
    EXPECT_NEAR(b, 1, 1e-5);
    EXPECT_NEAR(r, 0, 1e-5);
}

TEST(ImageRegions, SubImageIsClippedToTheImage) {
    Image img = gradient(10, 8);
    struct Case {
        engine::PixelRect rect;
        int x, y, w, h;  // expected origin in img and size
    };
    // Clipping moves the origin and shrinks the size: x = -3 with width 5 ends at 2, leaving
    // columns 0 and 1. A rectangle wholly outside, or one with a negative side, gives an empty
    // image.
    const Case cases[] = {
        {{2, 3, 4, 2}, 2, 3, 4, 2},   {{-3, -2, 5, 4}, 0, 0, 2, 2}, {{8, 6, 10, 10}, 8, 6, 2, 2},
        {{0, 0, 10, 8}, 0, 0, 10, 8}, {{12, 0, 3, 3}, 0, 0, 0, 0},  {{2, 2, -1, 4}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Image sub = img.sub_image(c.rect);
        ASSERT_EQ(sub.width(), c.w) << c.rect.x << "," << c.rect.y;
        ASSERT_EQ(sub.height(), c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) ASSERT_EQ(sub.pixel(x, y), img.pixel(c.x + x, c.y + y));
    }
}

TEST(ImageRegions, BlitCopiesAndBlendComposites) {
    Image dst(4, 4, {0, 0, 255, 255});
    Image src(3, 3, {255, 0, 0, 128});
    Image copied = dst;
    // The source would cover x 2 to 4 and y -1 to 1, so only x 2 to 3 and y 0 to 1 are written.
    // The samples at (3, 2) and (1, 0) lie just outside that. Blit replaces alpha too, which makes
    // an opaque image transparent.
    copied.blit(src, 2, -1);  // clipped on two sides
    EXPECT_EQ(copied.pixel(2, 0), (Rgba8{255, 0, 0, 128}));
    EXPECT_EQ(copied.pixel(3, 1), (Rgba8{255, 0, 0, 128}));
    EXPECT_EQ(copied.pixel(3, 2), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(copied.pixel(1, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_TRUE(copied.has_transparency());

    Image blended = dst;
    blended.blend(src, 2, -1);
    Rgba8 mix = blended.pixel(2, 0);
    // Red is 255 * 128 / 255 = 128, and blue keeps the remaining 127 / 255. Over an opaque base
    // the alpha stays 255.
    EXPECT_NEAR(mix.r, 128, 1);
    EXPECT_NEAR(mix.b, 127, 1);
    EXPECT_EQ(mix.a, 255);
    EXPECT_FALSE(blended.has_transparency());

    Image clear(2, 2);
    clear.blend(Image(2, 2, {10, 20, 30, 255}), 0, 0);
    EXPECT_EQ(clear.pixel(1, 1), (Rgba8{10, 20, 30, 255}));
    Image faint(1, 1);
    faint.blend(Image(1, 1, {200, 100, 0, 64}), 0, 0);  // onto transparent: colour kept
    // Premultiplied colour would show here as 200 * 64 / 255, about 50.
    EXPECT_EQ(faint.pixel(0, 0), (Rgba8{200, 100, 0, 64}));
}

TEST(ImageRegions, HasTransparency) {
    EXPECT_FALSE(Image(3, 3, {1, 2, 3, 255}).has_transparency());
    // A single step below 255 already counts as transparency, while an empty image has none.
    EXPECT_TRUE(Image(3, 3, {1, 2, 3, 254}).has_transparency());
    EXPECT_FALSE(Image().has_transparency());
}
