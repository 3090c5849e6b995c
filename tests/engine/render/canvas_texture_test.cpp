// Textures on the canvas: stretching, sub-regions, rotation, modulate, nine-patches,
// textured polygons and meshes, and in-place updates.

#include <numbers>

#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

using CanvasTextures = RenderTest;

// 2 x 2 texels: red, green / blue, white; nearest filtering keeps quadrants crisp.
TextureRef quadrants() {
    return make_texture(2, 2, [](int x, int y) { return y == 0 ? (x == 0 ? RED : GREEN) : (x == 0 ? BLUE : WHITE); },
                        {.filter = false});
}

TEST_F(CanvasTextures, StretchedRegionAndRotated) {
    TextureRef tex = quadrants();
    Image img = render("texture_stretch", 120, 40, [&](Canvas& c) {
        c.draw_texture(*tex, {{0, 0}, {40, 40}});
        c.draw_texture_region(*tex, {{40, 0}, {40, 40}}, {{1, 0}, {1, 1}});  // the green texel
        c.set_transform(Transform2D::make({100, 20}, std::numbers::pi_v<float> / 2, {1, 1}));
        c.draw_texture(*tex, {{-20, -20}, {40, 40}});  // turned a quarter clockwise
    });
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), RED));
    EXPECT_TRUE(near_pixel(img.pixel(35, 5), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(5, 35), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(35, 35), WHITE));
    EXPECT_TRUE(near_pixel(img.pixel(45, 35), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(110, 10), RED));  // top-left went to top-right
    EXPECT_TRUE(near_pixel(img.pixel(110, 30), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(90, 10), BLUE));
}

TEST_F(CanvasTextures, ColorAndModulateMultiply) {
    TextureRef tex = quadrants();
    Image img = render("texture_modulate", 80, 40, [&](Canvas& c) {
        c.draw_texture(*tex, {{0, 0}, {40, 40}}, {0, 1, 1, 1});  // red texel turns black
        c.set_modulate({1, 1, 1, 0.5f});
        c.draw_texture(*tex, {{40, 0}, {40, 40}});
    });
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), {0, 0, 0, 255}));
    EXPECT_TRUE(near_pixel(img.pixel(35, 35), {0, 255, 255, 255}));
    EXPECT_TRUE(near_pixel(img.pixel(75, 35), {255, 255, 255, 128}));
}

// 12 x 12: 4-pixel corners red, edges green, centre blue.
TextureRef nine_patch_texture() {
    return make_texture(12, 12,
                        [](int x, int y) {
                            bool edge_x = x < 4 || x >= 8, edge_y = y < 4 || y >= 8;
                            return edge_x && edge_y ? RED : (edge_x || edge_y ? GREEN : BLUE);
                        },
                        {.filter = false});
}

TEST_F(CanvasTextures, NinePatchKeepsItsCapsWhenStretched) {
    NinePatch patch{.texture = nine_patch_texture(), .margin = Sides::all(4)};
    Image img = render("nine_patch", 60, 40, [&](Canvas& c) { c.draw_nine_patch(patch, {{0, 0}, {60, 40}}); });
    for (auto [x, y] : {std::pair{0, 0}, {3, 3}, {56, 0}, {59, 39}, {0, 36}})
        EXPECT_TRUE(near_pixel(img.pixel(x, y), RED)) << x << "," << y;
    for (auto [x, y] : {std::pair{4, 0}, {30, 2}, {55, 39}, {2, 20}, {57, 4}})
        EXPECT_TRUE(near_pixel(img.pixel(x, y), GREEN)) << x << "," << y;
    EXPECT_TRUE(near_pixel(img.pixel(30, 20), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(4, 4), BLUE));
}

TEST_F(CanvasTextures, NinePatchShrinksMarginsThatDoNotFitAndCanSkipItsCenter) {
    NinePatch patch{.texture = nine_patch_texture(), .margin = Sides::all(4), .draw_center = false};
    Image img = render("nine_patch_small", 60, 40, [&](Canvas& c) {
        c.draw_nine_patch(patch, {{0, 0}, {40, 40}});
        c.draw_nine_patch(patch, {{44, 0}, {6, 6}});  // margins 8 > 6: scaled to 3 each
    });
    EXPECT_TRUE(near_pixel(img.pixel(20, 20), CLEAR));
    EXPECT_TRUE(near_pixel(img.pixel(20, 1), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(46, 2), RED));
    EXPECT_TRUE(near_pixel(img.pixel(47, 3), RED));
    EXPECT_TRUE(near_pixel(img.pixel(49, 5), RED));
}

TEST_F(CanvasTextures, NinePatchRegionOfAnAtlas) {
    // The patch sits at (12, 0) of a 24 x 12 atlas whose left half is white.
    TextureRef atlas = make_texture(24, 12,
                                    [](int x, int y) {
                                        if (x < 12) return WHITE;
                                        x -= 12;
                                        bool edge_x = x < 4 || x >= 8, edge_y = y < 4 || y >= 8;
                                        return edge_x && edge_y ? RED : (edge_x || edge_y ? GREEN : BLUE);
                                    },
                                    {.filter = false});
    NinePatch patch{.texture = atlas, .region = {{12, 0}, {12, 12}}, .margin = Sides::all(4)};
    Image img = render("nine_patch_region", 40, 40, [&](Canvas& c) { c.draw_nine_patch(patch, {{0, 0}, {40, 40}}); });
    EXPECT_TRUE(near_pixel(img.pixel(1, 1), RED));
    EXPECT_TRUE(near_pixel(img.pixel(20, 1), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(20, 20), BLUE));
}

TEST_F(CanvasTextures, TexturedPolygonUsesItsOwnUvs) {
    TextureRef tex = quadrants();
    const Vec2 points[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    const Vec2 uvs[] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};  // the picture turned a quarter
    // A concave dart, textured with the plain red texel.
    const Vec2 dart[] = {{50, 0}, {90, 20}, {50, 40}, {65, 20}};
    const Vec2 dart_uv[] = {{0.25f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.25f}};
    Image img = render("textured_polygon", 100, 40, [&](Canvas& c) {
        c.draw_textured_polygon(points, uvs, *tex);
        c.draw_textured_polygon(dart, dart_uv, *tex);
    });
    EXPECT_TRUE(near_pixel(img.pixel(5, 5), BLUE));
    EXPECT_TRUE(near_pixel(img.pixel(35, 5), RED));
    EXPECT_TRUE(near_pixel(img.pixel(35, 35), GREEN));
    EXPECT_TRUE(near_pixel(img.pixel(5, 35), WHITE));
    EXPECT_TRUE(near_pixel(img.pixel(75, 20), RED));
    EXPECT_TRUE(near_pixel(img.pixel(55, 20), CLEAR));  // the dart's notch
}

// Two quads sharing an edge as one mesh look like the same two quads drawn as polygons;
// a mesh with an index past its points, or a part of a triangle, is refused whole.
TEST_F(CanvasTextures, TexturedMeshSharesItsVertices) {
    TextureRef tex = quadrants();
    const Vec2 points[] = {{0, 0}, {20, 0}, {40, 0}, {0, 40}, {20, 40}, {40, 40}};
    const Vec2 uvs[] = {{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}};
    const uint16_t indices[] = {3, 0, 1, 1, 4, 3, 4, 1, 2, 2, 5, 4};
    const uint16_t past_the_points[] = {0, 1, 6};
    const uint16_t part_of_a_triangle[] = {0, 1, 4, 3};
    Image mesh = render("textured_mesh", 40, 40, [&](Canvas& c) {
        c.draw_textured_mesh(points, uvs, indices, *tex);
        c.draw_textured_mesh(points, uvs, past_the_points, *tex, {0, 0, 0, 1});
        c.draw_textured_mesh(points, uvs, part_of_a_triangle, *tex, {0, 0, 0, 1});
    });
    Image polygons = render("textured_mesh_polygons", 40, 40, [&](Canvas& c) {
        const Vec2 left[] = {points[0], points[1], points[4], points[3]}, left_uv[] = {uvs[0], uvs[1], uvs[4], uvs[3]};
        const Vec2 right[] = {points[1], points[2], points[5], points[4]},
                   right_uv[] = {uvs[1], uvs[2], uvs[5], uvs[4]};
        c.draw_textured_polygon(left, left_uv, *tex);
        c.draw_textured_polygon(right, right_uv, *tex);
    });
    EXPECT_TRUE(near_pixel(mesh.pixel(5, 5), RED)) << "the refused meshes drew nothing over it";
    EXPECT_TRUE(near_pixel(mesh.pixel(35, 35), WHITE));
    EXPECT_EQ(mesh, polygons);
}

TEST_F(CanvasTextures, UpdateReplacesPixelsAndSize) {
    TextureRef tex = make_texture(2, 2, [](int, int) { return RED; });
    const uint8_t green[4] = {0, 255, 0, 255};
    Image first = render("texture_update_before", 10, 10, [&](Canvas& c) { c.draw_texture(*tex, {{0, 0}, {10, 10}}); });
    tex->update(Image(2, 2, BLUE));
    Image same_size = render("texture_update_same", 10, 10, [&](Canvas& c) {
        c.draw_texture(*tex, {{0, 0}, {10, 10}});
    });
    tex->update_pixels(1, 1, green);
    Image resized = render("texture_update_resized", 10, 10, [&](Canvas& c) {
        c.draw_texture(*tex, {{0, 0}, {10, 10}});
    });
    EXPECT_TRUE(near_pixel(first.pixel(5, 5), RED));
    EXPECT_TRUE(near_pixel(same_size.pixel(5, 5), BLUE));
    EXPECT_TRUE(near_pixel(resized.pixel(5, 5), GREEN));
    EXPECT_EQ(tex->width(), 1);
}

TEST_F(CanvasTextures, FilteredEdgesKeepTheirColour) {
    // A red dot in transparent black: stretched with linear filtering, the soft edge is
    // red fading out, not a dark rim.
    TextureRef dot = make_texture(3, 1, [](int x, int) { return x == 1 ? RED : CLEAR; });
    Image img = render("texture_edge_bleed", 30, 4, [&](Canvas& c) { c.draw_texture(*dot, {{0, 0}, {30, 4}}); });
    Rgba8 edge = img.pixel(9, 2);
    EXPECT_GT(edge.a, 40);
    EXPECT_LT(edge.a, 215);
    EXPECT_TRUE(near_pixel(edge, {255, 0, 0, edge.a}, 6));
}

// Bands of new dots drawn into a page, each uploaded by its rows alone, end as the same
// filtered picture as the whole page uploaded at once: the band's pixels and the bled
// colour of their transparent neighbours, at the page's top and bottom edges too.
TEST_F(CanvasTextures, UpdatingChangedRowsMatchesAWholeUpdate) {
    constexpr int SIZE = 24;
    struct Band {
        int first, end;
    } bands[] = {{0, 3}, {9, 12}, {SIZE - 3, SIZE}};
    Image page(SIZE, SIZE, CLEAR);
    TextureRef by_rows = Texture::from_image(page);
    for (const Band& band : bands) {
        for (int y = band.first; y < band.end; ++y)
            for (int x = 2 + y % 3; x < SIZE - 2; x += 4) page.set_pixel(x, y, y % 2 ? RED : BLUE);
        by_rows->update_rows(page, band.first, band.end);
    }
    TextureRef whole = Texture::from_image(page);
    auto magnified = [&](const char* name, const Texture& tex) {
        return render(name, SIZE * 4, SIZE * 4, [&](Canvas& c) {
            c.draw_texture(tex, {{0, 0}, {SIZE * 4, SIZE * 4}});
        });
    };
    const Image expected = magnified("texture_rows_whole", *whole);
    const Image actual = magnified("texture_rows_by_band", *by_rows);
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += !near_pixel(actual.pixel(x, y), expected.pixel(x, y), 1);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(expected.pixel(3 * 4 + 2, 1 * 4 + 2).a, 128) << "the first band shows";
}

TEST_F(CanvasTextures, EmptyTextureIsRefused) {
    LogCapture log;
    EXPECT_EQ(Texture::from_image(Image()), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Texture.from_pixels"));
}

}  // namespace
}  // namespace engine::test
