/*
 * Checks how a cat picture is found: a variant and a colour index give a file path, and the
 * texture loaded for them is the one the shared texture store hands out for that path. The path
 * cases need no files, while the texture tests load real art on the tile fixture. A variant
 * outside the known sets falls back to the classic paths, but a colour without a picture yields no
 * texture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/shared_textures.h"
#include "scripts/player/settings.h"
#include "tests/game/play/tile_fixture.h"

namespace {

struct PathCase {
    int variant;
    int index;
    const char* path;
};

using CatArtPath = ::testing::TestWithParam<PathCase>;

TEST_P(CatArtPath, FillsTheColourIntoThePathOfTheSet) {
    EXPECT_EQ(CatArt::cat_path(GetParam().variant, GetParam().index), GetParam().path);
}

// Variants 99 and -1 name no set and give the classic path with the index kept: 99 with index 2
// becomes cat_2.png.
INSTANTIATE_TEST_SUITE_P(Variants, CatArtPath,
                         ::testing::Values(PathCase{CatArt::VARIANT_CLASSIC, 0, "assets/cats/cat_0.png"},
                                           PathCase{CatArt::VARIANT_WOOD, 0, "assets/cats/v2/cat_0.png"},
                                           PathCase{CatArt::VARIANT_RETRO, 0, "assets/cats/retro/cat_0.png"},
                                           PathCase{CatArt::VARIANT_RETRO, 4, "assets/cats/retro/cat_4.png"},
                                           PathCase{CatArt::VARIANT_WOOD, 3, "assets/cats/v2/cat_3.png"},
                                           PathCase{99, 2, "assets/cats/cat_2.png"},
                                           PathCase{-1, 1, "assets/cats/cat_1.png"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(CatArtDefault, StartsWithTheClassicSet) { EXPECT_EQ(Settings{}.cat_art_variant, CatArt::VARIANT_CLASSIC); }

using CatArtTexture = tiles_test::TileTest;

TEST_F(CatArtTexture, LoadsTheCatOfTheCurrentSetAndSharesIt) {
    // Held to the end of the test, so the later loads have a live texture to share.
    engine::TextureRef wood = CatArt::texture(CatArt::VARIANT_WOOD, 2);
    ASSERT_TRUE(wood);
    EXPECT_EQ(CatArt::texture(CatArt::VARIANT_WOOD, 2), wood);  // the same shared texture while held
    EXPECT_EQ(SharedTextures::load("assets/cats/v2/cat_2.png"), wood);
    EXPECT_NE(CatArt::texture(CatArt::VARIANT_RETRO, 2), wood);
}

TEST_F(CatArtTexture, AColourWithoutAPictureGivesNone) {
    engine::LogCapture log;
    EXPECT_EQ(CatArt::texture(CatArt::VARIANT_CLASSIC, 7), nullptr);
    EXPECT_EQ(CatArt::texture(CatArt::VARIANT_CLASSIC, -1), nullptr);
}

}  // namespace
