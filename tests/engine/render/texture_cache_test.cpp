// The texture cache: one texture per path, real PNG files, missing files remembered.

#include "engine/render/texture_cache.h"

#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

using TextureCacheTest = RenderTest;

TEST_F(TextureCacheTest, SamePathGivesTheSameTexture) {
    std::filesystem::create_directories(SCREENSHOT_DIR);
    std::string path = std::string(SCREENSHOT_DIR) + "/cache_source.png";
    ASSERT_TRUE(Image(3, 2, GREEN).save_png(path));
    TextureRef a = renderer.textures().load(path);
    TextureRef b = renderer.textures().load(path);
    ASSERT_TRUE(a);
    // Compares the references, not the pixels: a second load of the same file that made its own
    // green 3x2 texture would fail here.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->height(), 2);
    Image img = render("cache_texture", 6, 4, [&](Canvas& c) { c.draw_texture(*a, {{0, 0}, {6, 4}}); });
    EXPECT_TRUE(near_pixel(img.pixel(3, 2), GREEN));
    renderer.textures().clear();
    // The file must still be on disk for this second read, so it is removed only afterwards.
    // Holding `a` keeps the old texture alive, so the new one cannot land at its address and
    // compare equal.
    EXPECT_NE(renderer.textures().load(path), a);  // reloaded after clear; `a` stays valid
    std::filesystem::remove(path);
}

TEST_F(TextureCacheTest, MissingFileIsLoggedOnce) {
    LogCapture log;
    EXPECT_EQ(renderer.textures().load("no/such/file.png"), nullptr);
    EXPECT_EQ(renderer.textures().load("no/such/file.png"), nullptr);
    int errors = 0;
    // Each match adds 1, and other messages add 0; a second attempt to open the file would make it
    // 2.
    for (const auto& e : log.entries()) errors += e.message.find("TextureCache.load") != std::string::npos;
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace engine::test
