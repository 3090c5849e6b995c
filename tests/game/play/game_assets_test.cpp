/*
 * Checks how GameAssets fills its pictures, by comparing each loaded reference with what
 * SharedTextures hands out for the same path. The first tests load from the packaged files and
 * look at the cat array, the overlays in the shared TileArt, how long they live and what a reload
 * changes. A second fixture moves the process into a folder that holds just the plain cat
 * pictures, so the other loads fail and are logged. The last tests need no loaded assets: they ask
 * the static goal icon lookup for a path and watch the log for its fallback.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "scripts/rules/board.h"
#include "scripts/play/cat_art.h"
#include "scripts/play/game_assets.h"
#include "scripts/play/shared_textures.h"
#include "tests/game/play/tile_fixture.h"

namespace {

namespace fs = std::filesystem;
using GameAssetsTest = tiles_test::TileTest;

TEST_F(GameAssetsTest, LoadAllFillsTenCatEntriesWithThePads) {
    GameAssets assets;
    assets.load_all();
    // Stops the test on a wrong size, so the fixed indices below, up to 9, stay inside the array.
    ASSERT_EQ(assets.cat_textures.size(), size_t(GameAssets::CAT_TEXTURE_COUNT));
    for (const auto& texture : assets.cat_textures) EXPECT_TRUE(texture);
    for (int color = 0; color < Board::COLORS; ++color)
        EXPECT_EQ(assets.cat_textures[color], SharedTextures::load(CatArt::cat_path(CatArt::VARIANT_CLASSIC, color)))
            << color;
    EXPECT_EQ(assets.cat_textures[Board::RAINBOW], SharedTextures::load(GameAssets::RAINBOW_TEXTURE_PATH));
    EXPECT_EQ(assets.cat_textures[Board::CUBE], SharedTextures::load(GameAssets::CUBE_TEXTURE_PATH));
    // The last three slots repeat cats: 7 and 8 are both cat 0, and 9 is cat 1.
    EXPECT_EQ(assets.cat_textures[7], assets.cat_textures[0]);
    EXPECT_EQ(assets.cat_textures[8], assets.cat_textures[0]);
    EXPECT_EQ(assets.cat_textures[9], assets.cat_textures[1]);
    // The five cats are five different pictures.
    for (int a = 0; a < Board::COLORS; ++a)
        for (int b = a + 1; b < Board::COLORS; ++b) EXPECT_NE(assets.cat_textures[a], assets.cat_textures[b]);
}

TEST_F(GameAssetsTest, LoadAllSetsTheSharedOverlaysAndTheOtherPictures) {
    GameAssets assets;
    assets.load_all();
    const TileArt& art = *assets.tile_art;
    EXPECT_EQ(art.ice, SharedTextures::load(GameAssets::ICE_TEXTURE_PATH));
    EXPECT_EQ(art.flower, SharedTextures::load(GameAssets::FLOWER_TEXTURE_PATH));
    EXPECT_EQ(art.blue_flower, SharedTextures::load(GameAssets::BLUE_FLOWER_TEXTURE_PATH));
    // Two empty references would compare equal, so this also fails when both flower pictures are
    // missing.
    EXPECT_NE(art.flower, art.blue_flower);
    EXPECT_TRUE(art.stamps && art.nod_renderer);
    // Checked before the comparisons, since an empty member would equal an empty result from the
    // loader and a missing file would pass unseen.
    ASSERT_TRUE(assets.bg && assets.fish && assets.backing && assets.cookie_goal);
    EXPECT_EQ(assets.bg, SharedTextures::load(GameAssets::BG_TEXTURE_PATH));
    EXPECT_EQ(assets.fish, SharedTextures::load(GameAssets::FISH_TEXTURE_PATH));
    EXPECT_EQ(assets.backing, SharedTextures::load(GameAssets::BACKING_TEXTURE_PATH));
    EXPECT_EQ(assets.cookie_goal, SharedTextures::load(GameAssets::COOKIE_TEXTURE_PATH));
}

// Each test case, like each run of the game, makes its GL context and closes it: no picture
// may outlive the screen's assets, or a later context would draw, or delete, a name of a
// context that is gone.
TEST_F(GameAssetsTest, TheTilesOverlaysGoWithTheAssetsThatLoadedThem) {
    // Weak references watch the art and its pictures without keeping them alive.
    std::weak_ptr<TileArt> art;
    std::weak_ptr<engine::Texture> ice, flower, bloom;
    {
        GameAssets assets;
        assets.load_all();
        // Declared after the assets, so it is destroyed before them; art that outlived both would
        // show as not expired below.
        Tile tile;  // as the board's tiles hold it
        tile.set_art(assets.tile_art);
        art = assets.tile_art;
        ice = assets.tile_art->ice;
        flower = assets.tile_art->flower;
        bloom = assets.tile_art->blue_flower;
        // An empty weak reference also counts as expired, so without this check a failed load
        // would satisfy the expectations after the block.
        ASSERT_FALSE(ice.expired() || flower.expired() || bloom.expired());
    }
    EXPECT_TRUE(art.expired());
    // This holds only if the shared texture store keeps no owning reference of its own.
    EXPECT_TRUE(ice.expired());
    EXPECT_TRUE(flower.expired());
    EXPECT_TRUE(bloom.expired());
}

TEST_F(GameAssetsTest, ReloadingUnderAnotherSetRefillsTheSameArray) {
    GameAssets assets;
    assets.load_all();
    // A reference to the member, not a copy: it sees the reload only if the same vector object is
    // filled again.
    const std::vector<engine::TextureRef>& held = assets.cat_textures;  // as the board view keeps it
    // Owning copies taken before the reload. They keep the classic picture alive, so the retro one
    // cannot come to the same address and look equal by chance.
    const engine::TextureRef classic_0 = held[0];
    const engine::TextureRef rainbow = held[Board::RAINBOW];
    assets.load_all(CatArt::VARIANT_RETRO);
    ASSERT_EQ(held.size(), size_t(GameAssets::CAT_TEXTURE_COUNT));
    EXPECT_EQ(held[0], SharedTextures::load("assets/cats/retro/cat_0.png"));
    EXPECT_NE(held[0], classic_0);
    // The repeated slots must follow the new set too, not keep the classic cat.
    EXPECT_EQ(held[7], held[0]);
    EXPECT_EQ(held[Board::RAINBOW], rainbow);  // only the cats differ between the sets
}

TEST_F(GameAssetsTest, LoadingTwiceSharesTheTextures) {
    // Both objects are alive during the second load, so the pictures can be shared rather than
    // read again.
    GameAssets first, second;
    first.load_all();
    second.load_all();
    EXPECT_EQ(first.cat_textures, second.cat_textures);
    EXPECT_EQ(first.bg, second.bg);
}

// Runs in a folder of its own holding only the classic cats, then goes back.
class GameAssetsMissingFiles : public GameAssetsTest {
protected:
    void SetUp() override {
        GameAssetsTest::SetUp();
        _home = fs::current_path();
        // The process id keeps test processes that run side by side out of each other's folder.
        _dir = fs::temp_directory_path() / ("tiles_assets_" + std::to_string(getpid()));
        fs::create_directories(_dir / "assets/cats");
        for (int color = 0; color < Board::COLORS; ++color) {
            const std::string path = engine::format("assets/cats/cat_%d.png", color);
            // Overwriting lets the copy succeed when an earlier run with the same process id left
            // its files behind.
            fs::copy_file(_home / path, _dir / path, fs::copy_options::overwrite_existing);
        }
        // The asset paths are relative, so from here on the loader finds just the copied cats.
        fs::current_path(_dir);
    }
    void TearDown() override {
        // The working directory belongs to the whole process: it must be back before the folder is
        // removed and before later tests load their pictures.
        fs::current_path(_home);
        fs::remove_all(_dir);
        GameAssetsTest::TearDown();
    }
    fs::path _home, _dir;
};

TEST_F(GameAssetsMissingFiles, AMissingPictureIsLoggedAndLeftEmptyWhileLoadingGoesOn) {
    engine::LogCapture log;
    GameAssets assets;
    assets.tile_art->ice = solid({1, 2, 3, 255});  // a stale overlay is replaced by none
    assets.load_all();
    ASSERT_EQ(assets.cat_textures.size(), size_t(GameAssets::CAT_TEXTURE_COUNT));
    for (int color = 0; color < Board::COLORS; ++color) EXPECT_TRUE(assets.cat_textures[color]) << color;
    EXPECT_FALSE(assets.cat_textures[Board::RAINBOW]);
    EXPECT_FALSE(assets.cat_textures[Board::CUBE]);
    // Slot 9 repeats cat 1, whose file is here, so it is filled although the rainbow and the cube
    // failed.
    EXPECT_TRUE(assets.cat_textures[9]);
    EXPECT_FALSE(assets.tile_art->ice);
    EXPECT_FALSE(assets.tile_art->flower);
    EXPECT_FALSE(assets.bg || assets.fish || assets.backing || assets.cookie_goal);
    for (const char* path :
         {GameAssets::RAINBOW_TEXTURE_PATH, GameAssets::CUBE_TEXTURE_PATH, GameAssets::ICE_TEXTURE_PATH,
          GameAssets::FLOWER_TEXTURE_PATH, GameAssets::BLUE_FLOWER_TEXTURE_PATH, GameAssets::BG_TEXTURE_PATH,
          GameAssets::FISH_TEXTURE_PATH, GameAssets::BACKING_TEXTURE_PATH, GameAssets::COOKIE_TEXTURE_PATH})
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, std::string("missing texture: ") + path)) << path;
    // The cats that were found must not be reported, so the errors above belong to the absent
    // files alone.
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, "missing texture: assets/cats/cat_"));
}

// One row of the icon table: the three arguments of the lookup and the path it must give.
struct GoalCase {
    Goal goal;
    int color;
    int variant;
    std::string path;
};

using GoalIcon = ::testing::TestWithParam<GoalCase>;

TEST_P(GoalIcon, NamesThePictureOfTheGoal) {
    engine::LogCapture log;
    EXPECT_EQ(GameAssets::goal_icon_path(GetParam().goal, GetParam().color, GetParam().variant), GetParam().path);
    // The empty log tells a handled goal from the fallback: both CLEAR_ICE and an unknown goal
    // give the ice picture, but only the unknown one logs an error.
    EXPECT_TRUE(log.entries().empty());
}

// The set and the colour matter just for COLLECT_COLOR: colour 3 is cat_3.png directly under cats
// for classic and under v2 for wood. The other rows pass varied sets, and one a colour of 2, to
// show that these change nothing.
INSTANTIATE_TEST_SUITE_P(
    EveryGoal, GoalIcon,
    ::testing::Values(GoalCase{Goal::COLLECT_COLOR, 3, CatArt::VARIANT_CLASSIC, "assets/cats/cat_3.png"},
                      GoalCase{Goal::COLLECT_COLOR, 3, CatArt::VARIANT_WOOD, "assets/cats/v2/cat_3.png"},
                      GoalCase{Goal::COLLECT_COLOR, 0, CatArt::VARIANT_RETRO, "assets/cats/retro/cat_0.png"},
                      GoalCase{Goal::CLEAR_TOTAL, 0, CatArt::VARIANT_RETRO, "assets/cats/rainbow.png"},
                      GoalCase{Goal::CLEAR_CUBES, 0, CatArt::VARIANT_CLASSIC, "assets/cats/ice_cube.png"},
                      GoalCase{Goal::CLEAR_ICE, 2, CatArt::VARIANT_WOOD, "assets/cats/ice.png"},
                      GoalCase{Goal::SCORE, 0, CatArt::VARIANT_CLASSIC, "assets/fish.png"},
                      GoalCase{Goal::CLEAR_COOKIES, 0, CatArt::VARIANT_RETRO, "assets/ui/cookie.png"}),
    [](const auto& info) {
        // The index keeps the names unique, as gtest requires, because COLLECT_COLOR stands in
        // three rows.
        return "case" + std::to_string(info.index) + "_goal" + std::to_string(int(info.param.goal));
    });

// A number outside the handled goals still gives a usable path, and the error carries the number
// so the bad value can be traced.
TEST(GoalIconUnknown, LogsAndFallsBackToTheIce) {
    engine::LogCapture log;
    EXPECT_EQ(GameAssets::goal_icon_path(static_cast<Goal>(42), 0, CatArt::VARIANT_CLASSIC),
              GameAssets::ICE_TEXTURE_PATH);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "GameAssets.goal_icon_path: unhandled goal 42"));
}

}  // namespace
