/*
 * Loads pictures by path and compares the returned references, so sharing shows as equality of the
 * handles, not of their pixels. The cases run on the tile fixture, which brings the GL scene.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "scripts/play/shared_textures.h"
#include "tests/game/play/tile_fixture.h"

namespace {

using SharedTexturesTest = tiles_test::TileTest;

TEST_F(SharedTexturesTest, OnePathGivesOneTextureWhileItIsHeld) {
    engine::TextureRef fish = SharedTextures::load("assets/fish.png");
    ASSERT_TRUE(fish);
    EXPECT_EQ(fish->width(), 256);
    EXPECT_EQ(SharedTextures::load("assets/fish.png"), fish);
    EXPECT_NE(SharedTextures::load("assets/bg.png"), fish);
}

TEST_F(SharedTexturesTest, SvgPicturesLoadToo) {
    engine::TextureRef flower = SharedTextures::load("assets/ui/ice_flower.svg");
    ASSERT_TRUE(flower);
    EXPECT_GT(flower->width(), 0);
}

TEST_F(SharedTexturesTest, AFileThatAppearsLaterIsFound) {
    // A missing file is not remembered as missing: the next load looks again.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tiles_late_" + std::to_string(getpid()) + ".png")).string();
    // A leftover file of the same name would make the first load succeed.
    std::filesystem::remove(path);
    {
        engine::LogCapture log;
        EXPECT_EQ(SharedTextures::load(path), nullptr);
    }
    ASSERT_TRUE(engine::Image(4, 4, {1, 2, 3, 255}).save_png(path));
    engine::TextureRef late = SharedTextures::load(path);
    // Removed before the assertion, because a failing ASSERT_TRUE returns at once and would leave
    // the file in the temp directory.
    std::filesystem::remove(path);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->width(), 4);
}

}  // namespace
