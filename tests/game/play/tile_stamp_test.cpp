// Line cats' chevrons and sparkle cats' sparks stamped from the board's sheet against the
// same shapes drawn every frame, over their animation, on a board scaled as the play screen
// scales it: the same ink (within a fraction of a per cent), the same picture on average
// (within 1 of 255), single pixels at the edges of thin lines a little softer where a
// stamp lands between pixels (up to 110 of 255).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "scripts/play/game_assets.h"
#include "scripts/play/nod_geometry.h"
#include "tests/game/play/tile_fixture.h"

namespace {

struct Difference {
    int largest = 0;       // of one channel of one pixel, premultiplied
    double mean = 0;       // of every channel of every pixel
    double alpha_sum = 0;  // of the stamped alpha less the drawn, over the drawn
};

Difference compare(const engine::Image& drawn, const engine::Image& stamped) {
    Difference d;
    long sum_a = 0, sum_b = 0, total = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const engine::Rgba8 p = drawn.pixel(x, y), q = stamped.pixel(x, y);
            sum_a += p.a, sum_b += q.a;
            const int channels[4][2] = {{p.r * p.a / 255, q.r * q.a / 255},
                                        {p.g * p.a / 255, q.g * q.a / 255},
                                        {p.b * p.a / 255, q.b * q.a / 255},
                                        {p.a, q.a}};
            for (const auto& [u, v] : channels) {
                d.largest = std::max(d.largest, std::abs(u - v));
                total += std::abs(u - v);
            }
        }
    d.mean = double(total) / (4.0 * drawn.width() * drawn.height());
    d.alpha_sum = sum_a ? double(sum_b - sum_a) / double(sum_a) : 0;
    return d;
}

class TileStamps : public tiles_test::TileTest {
protected:
    void SetUp() override {
        TileTest::SetUp();
        assets.load_all();
        ASSERT_TRUE(assets.tile_art->stamps);
    }
    void TearDown() override {
        assets = {};
        TileTest::TearDown();
    }
    // A tile on a board at 0.81 of its size, off the pixel grid.
    Tile& place(engine::Vec2 at) {
        if (!board) {
            board = &add(std::make_unique<engine::Control>(), {0, 0}, {200, 120});
            board->set_scale({0.81f, 0.81f});
        }
        Tile& tile = board->add_child(std::make_unique<Tile>());
        tile.set_position(at);
        tile.set_size({64, 64});
        tile.set_texture(assets.cat_textures[1]);
        tile.set_art(assets.tile_art);
        return tile;
    }
    // The frame drawn with the stamps and with the shapes, saved as tiles_<name>_stamped.png
    // and tiles_<name>_drawn.png.
    Difference both_ways(const std::string& name) {
        const engine::Image stamped = render({160, 96});
        const std::shared_ptr<engine::StampSheet> stamps = std::exchange(assets.tile_art->stamps, nullptr);
        const engine::Image drawn = render({160, 96});
        assets.tile_art->stamps = stamps;
        std::filesystem::create_directories(SCREENSHOT_DIR);
        stamped.save_png(std::string(SCREENSHOT_DIR) + "/tiles_" + name + "_stamped.png");
        drawn.save_png(std::string(SCREENSHOT_DIR) + "/tiles_" + name + "_drawn.png");
        return compare(drawn, stamped);
    }
    GameAssets assets;
    engine::Control* board = nullptr;
};

void expect_alike(const Difference& d, const std::string& what) {
    EXPECT_NEAR(d.alpha_sum, 0, 0.01) << what;
    EXPECT_LT(d.mean, 1) << what;
    EXPECT_LE(d.largest, 110) << what;
}

TEST_F(TileStamps, ChevronsLookTheSameOverTheirSwing) {
    Tile& shake = place({25.1f, 20.5f});
    shake.set_nod(NodGeometry::AXIS_SHAKE);
    shake.nod_amp = 0.4f;
    Tile& nod = place({114.4f, 17.5f});
    nod.set_nod(NodGeometry::AXIS_NOD);
    nod.nod_amp = 0.4f;
    for (float phase = 0; phase < 6.28f; phase += 0.37f) {
        shake.nod_phase = phase;
        nod.nod_phase = 6.28f - phase;
        expect_alike(both_ways("chevrons"), "phase " + std::to_string(phase));
    }
    EXPECT_GT(assets.tile_art->stamps->count(), 0) << "the stamps were used";
}

TEST_F(TileStamps, SparksLookTheSameOverTheirLives) {
    place({25.1f, 20.5f}).set_sparkle(true);
    place({114.4f, 17.5f}).set_sparkle(true);
    for (int i = 0; i < 12; ++i) {
        frame(13);
        expect_alike(both_ways("sparks"), "frame " + std::to_string(13 * (i + 1)));
    }
    EXPECT_GT(assets.tile_art->stamps->count(), 0) << "the stamps were used";
}

// A tile swelling or popping would need new stamps every frame: it draws its shapes.
TEST_F(TileStamps, OnlyATileAtRestIsStamped) {
    Tile& tile = place({25.1f, 20.5f});
    tile.set_sparkle(true);
    tile.set_nod(NodGeometry::AXIS_SHAKE);
    tile.nod_amp = 0.4f;
    tile.nod_phase = 2;
    frame(30);
    tile.set_scale({1.1f, 1.1f});
    both_ways("swelling");
    EXPECT_EQ(assets.tile_art->stamps->count(), 0);
    tile.set_scale({1, 1});
    both_ways("at_rest");
    EXPECT_GT(assets.tile_art->stamps->count(), 0);
}

}  // namespace
