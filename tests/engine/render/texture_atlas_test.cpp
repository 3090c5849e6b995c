// Pictures packed into one atlas page: each region draws as its own picture would, in one
// draw call, with no neighbour bleeding in at filtered edges; regions of regions, and
// what does not fit or lies outside, are refused.

#include "engine/render/texture_atlas.h"
#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

using TextureAtlasTest = RenderTest;

TEST_F(TextureAtlasTest, RegionsDrawTheirOwnPicturesInOneCall) {
    // Three solid pictures and a gap; linear filtering, stretched far past their size,
    // so any neighbour on the page would show at the drawn edges.
    const Image red(3, 5, RED), green(7, 2, GREEN), blue(1, 1, BLUE);
    const Image* images[] = {&red, nullptr, &green, &blue};
    std::vector<TextureRef> parts = TextureAtlas::pack(images);
    ASSERT_EQ(parts.size(), 4u);
    ASSERT_TRUE(parts[0] && parts[2] && parts[3]);
    EXPECT_FALSE(parts[1]);
    EXPECT_EQ(parts[0]->size(), (Vec2{3, 5}));
    EXPECT_EQ(parts[2]->size(), (Vec2{7, 2}));
    EXPECT_EQ(parts[0]->gl_id(), parts[2]->gl_id());
    EXPECT_EQ(parts[0]->gl_id(), parts[3]->gl_id());

    const Vec2 square[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    const Vec2 uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Image img = render("atlas_regions", 120, 30, [&](Canvas& c) {
        c.draw_texture(*parts[0], {{0, 0}, {30, 30}});
        c.draw_texture_region(*parts[2], {{30, 0}, {30, 30}}, {{5, 0}, {2, 2}});
        c.draw_nine_patch({.texture = parts[3], .margin = Sides::all(0)}, {{60, 0}, {30, 30}});
        c.set_transform(Transform2D::make({90, 0}, 0, {1, 1}));
        c.draw_textured_polygon(square, uvs, *parts[0]);
    });
    EXPECT_EQ(last_draw_calls, 1);
    const std::pair<int, Rgba8> columns[] = {{0, RED}, {30, GREEN}, {60, BLUE}, {90, RED}};
    for (auto [left, colour] : columns)
        for (auto [x, y] : {std::pair{0, 0}, {29, 0}, {0, 29}, {29, 29}, {15, 15}})
            EXPECT_TRUE(near_pixel(img.pixel(left + x, y), colour)) << left + x << "," << y;
}

TEST_F(TextureAtlasTest, RegionOfARegionMapsIntoThePage) {
    // Left half red, right half green; the region's right half is all green.
    Image picture(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) picture.set_pixel(x, y, x < 4 ? RED : GREEN);
    const Image* images[] = {&picture};
    TextureRef part = TextureAtlas::pack(images, {.filter = false})[0];
    ASSERT_TRUE(part);
    TextureRef right = Texture::region(part, {{4, 0}, {4, 4}});
    ASSERT_TRUE(right);
    Image img = render("atlas_subregion", 20, 10, [&](Canvas& c) {
        c.draw_texture(*right, {{0, 0}, {10, 10}});
        c.draw_texture_region(*part, {{10, 0}, {10, 10}}, {{0, 0}, {4, 4}});
    });
    EXPECT_TRUE(near_pixel(img.pixel(0, 0), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(9, 9), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(10, 0), RED));
    EXPECT_TRUE(near_pixel(img.pixel(19, 9), RED));
}

TEST_F(TextureAtlasTest, RefusesWhatDoesNotFitOrLiesOutside) {
    LogCapture log;
    const Image wide(TextureAtlas::MAX_SIZE, 1, RED), small(2, 2, RED);
    const Image* images[] = {&small, &wide};
    std::vector<TextureRef> parts = TextureAtlas::pack(images);
    EXPECT_FALSE(parts[0] || parts[1]);
    EXPECT_TRUE(log.contains(LogLevel::Error, "TextureAtlas.pack"));

    TextureRef page = Texture::from_image(small);
    EXPECT_EQ(Texture::region(page, {{1, 1}, {2, 2}}), nullptr);
    EXPECT_EQ(Texture::region(page, {{0, 0}, {0, 2}}), nullptr);
    EXPECT_EQ(Texture::region(nullptr, {{0, 0}, {1, 1}}), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Texture.region"));

    // A region shares its page: replacing its pixels would overwrite the neighbours.
    TextureRef part = Texture::region(page, {{0, 0}, {1, 1}});
    part->update(Image(1, 1, BLUE));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Texture.update_pixels"));
    EXPECT_EQ(part->size(), (Vec2{1, 1}));
}

}  // namespace
}  // namespace engine::test
