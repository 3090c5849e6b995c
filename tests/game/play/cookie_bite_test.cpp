/*
 * Renders a single cookie tile and reads the image back, so the tests judge bites by which pixels
 * lost their alpha. The tile and Tile::bite_marks get the same count and SEED, so the marks say
 * where the holes must be. Marks are in tile units from 0 to 1, which on_screen turns into pixels.
 * Bites set before the tile is on screen show whole at once, while one added to a shown tile grows
 * over several frames, so the order of setting, showing and rendering matters.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "engine/base/log.h"

#include "tests/game/play/tile_fixture.h"

namespace {

using engine::Rgba8;
using engine::Vec2;

constexpr Rgba8 COOKIE{190, 130, 70, 255};
constexpr Vec2 ORIGIN{16, 16};
constexpr int SEED = 2 * 101 + 3 * 337 + 7;  // a cookie anchored at (2, 3)

class CookieBite : public tiles_test::TileTest {
protected:
    // A cookie tile of `edge` showing `count` bites; laid out off screen, so they show whole.
    Tile& add_cookie(int count, float edge = EDGE) {
        auto tile = std::make_unique<Tile>();
        tile->set_size({edge, edge});
        tile->set_texture(solid(COOKIE));
        tile->set_cookie_bites(count, SEED);
        return add(std::move(tile), ORIGIN, {edge, edge});
    }
    // Tile units scale by the edge, then shift by ORIGIN: with a 64 px edge, {0.5, 0.5} becomes 16
    // + 32 = 48 on both axes.
    static Vec2 on_screen(Vec2 tile_units, float edge = EDGE) { return ORIGIN + tile_units * edge; }
    static int alpha_at(const engine::Image& image, Vec2 p) { return image.pixel(int(p.x), int(p.y)).a; }
    // Opaque-cookie pixels gone from the tile.
    static int cut_pixels(const engine::Image& image, float edge = EDGE) {
        // A partly covered rim pixel counts as gone once its alpha drops below 128, so the count
        // follows the area of the hole.
        int cut = 0;
        for (int y = int(ORIGIN.y); y < int(ORIGIN.y + edge); ++y)
            for (int x = int(ORIGIN.x); x < int(ORIGIN.x + edge); ++x) cut += image.pixel(x, y).a < 128;
        return cut;
    }
};

TEST_F(CookieBite, ABiteCutsARoundHoleAndLeavesTheRest) {
    add_cookie(1);
    const Tile::BiteMark mark = Tile::bite_marks(1, SEED)[0];
    const engine::Image image = render();
    EXPECT_EQ(alpha_at(image, on_screen(mark.center)), 0) << "the bite's centre";
    EXPECT_EQ(image.pixel(48, 48), COOKIE) << "the cookie's middle";
    // Just past the deepest tooth, toward the middle, the cookie is whole.
    const Vec2 inward = (Vec2{0.5f, 0.5f} - mark.center).normalized();
    // 3 / EDGE is three pixels in tile units, enough to step clear of the rim.
    const Vec2 beyond = mark.center + inward * (mark.radius * (1 + mark.notch) + 3 / EDGE);
    EXPECT_EQ(alpha_at(image, on_screen(beyond)), 255);
    // The hole is about the disc's part inside the tile.
    int expected = 0;
    // Pixel centres, hence the + 0.5f, are tested against a plain circle; the 25% margin either
    // way leaves room for the teeth.
    for (int y = 0; y < int(EDGE); ++y)
        for (int x = 0; x < int(EDGE); ++x)
            expected += (Vec2{(x + 0.5f) / EDGE, (y + 0.5f) / EDGE} - mark.center).length() < mark.radius;
    const int cut = cut_pixels(image);
    EXPECT_GT(cut, expected * 0.75);
    EXPECT_LT(cut, expected * 1.25);
}

TEST_F(CookieBite, EightBitesAllShow) {
    add_cookie(8);
    const engine::Image image = render();
    for (const Tile::BiteMark& mark : Tile::bite_marks(8, SEED))
        EXPECT_EQ(alpha_at(image, on_screen(mark.center)), 0) << mark.center.x << "," << mark.center.y;
    EXPECT_EQ(image.pixel(48, 48), COOKIE);
    EXPECT_GT(cut_pixels(image), 0);
}

TEST_F(CookieBite, NoBitesAndClearedBitesLeaveTheCookieWhole) {
    Tile& tile = add_cookie(0);
    EXPECT_EQ(cut_pixels(render()), 0);
    // Hidden while the bites are set, the tile skips the growth and the very next render shows
    // them.
    tile.hide();
    tile.set_cookie_bites(5, SEED);
    tile.show();
    ASSERT_GT(cut_pixels(render()), 0);
    tile.clear_cookie_bites();
    EXPECT_EQ(cut_pixels(render()), 0);
}

TEST_F(CookieBite, TheNewestBiteGrowsInOnScreen) {
    Tile& tile = add_cookie(1);
    const int one = cut_pixels(render());
    // The tile is on screen now, so the second bite starts from nothing and the first must stay
    // exactly as it was.
    tile.set_cookie_bites(2, SEED);
    const Tile::BiteMark newest = Tile::bite_marks(2, SEED)[1];
    engine::Image image = render();
    EXPECT_EQ(alpha_at(image, on_screen(newest.center)), 255) << "not bitten yet";
    EXPECT_EQ(cut_pixels(image), one);
    frame(5);  // about half the chomp
    const int halfway = cut_pixels(render());
    frame(10);
    image = render();
    EXPECT_EQ(alpha_at(image, on_screen(newest.center)), 0) << "bitten";
    EXPECT_GT(halfway, one);
    EXPECT_GT(cut_pixels(image), halfway);
}

TEST_F(CookieBite, TheRimCarriesTeeth) {
    constexpr float BIG = 256;
    add_cookie(1, BIG);
    const Tile::BiteMark mark = Tile::bite_marks(1, SEED)[0];
    const engine::Image image = render({BIG + 32, BIG + 32});
    // Walk out from the bite's centre along many rays to where the cookie starts: a plain
    // circle would give one radius, tooth marks a spread of about the notch either way.
    float nearest = 1, farthest = 0;
    int rays = 0;
    for (int k = 0; k < 360; ++k) {
        const Vec2 dir = Vec2::from_angle(k * std::numbers::pi_v<float> / 180);
        const Vec2 end = mark.center + dir * mark.radius * 1.5f;
        // A ray that ends outside the tile could meet the tile's own edge instead of the rim, so
        // it is dropped.
        if (end.x <= 0.01f || end.x >= 0.99f || end.y <= 0.01f || end.y >= 0.99f) continue;
        for (float r = 0; r < mark.radius * 1.5f; r += 0.25f / BIG) {
            if (alpha_at(image, on_screen(mark.center + dir * r, BIG)) > 128) {
                nearest = std::min(nearest, r);
                farthest = std::max(farthest, r);
                ++rays;
                break;
            }
        }
    }
    // Without enough rays the bounds below would say little about the rim. For a radius of 0.2 and
    // a notch of 0.1 they allow 0.16 to 0.24 and ask for a spread above 0.02.
    ASSERT_GT(rays, 60);
    EXPECT_GT(nearest, mark.radius * (1 - 2 * mark.notch));
    EXPECT_LT(farthest, mark.radius * (1 + 2 * mark.notch));
    EXPECT_GT(farthest - nearest, mark.radius * mark.notch) << "a toothed rim, not a circle";
}

TEST_F(CookieBite, WithoutItsShaderTheCookieIsDrawnWhole) {
    // From a folder without the game's shader file.
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    const fs::path empty = fs::temp_directory_path() / ("tiles_no_shader_" + std::to_string(getpid()));
    fs::create_directories(empty);
    fs::current_path(empty);
    engine::LogCapture log;
    // The cookie has to be made while the working directory is the empty folder and the log is
    // being captured. The directory is restored before the first assertion, so a failure cannot
    // leave later tests in the wrong place.
    Tile& tile = add_cookie(3);
    fs::current_path(home);
    fs::remove_all(empty);
    ASSERT_TRUE(tile.bite_material());
    EXPECT_FALSE(tile.bite_material()->is_usable());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, Tile::BITE_SHADER_PATH));
    const engine::Image image = render();
    EXPECT_EQ(cut_pixels(image), 0);
    EXPECT_EQ(image.pixel(48, 48), COOKIE);
}

}  // namespace
