// The batcher keeps whole scenes in a handful of draw calls: textures share a run (up to
// eight per run), and only a material, a blend or a clip change starts a new one.

#include <GLES2/gl2.h>

#include "engine/render/src/batcher.h"
#include "tests/support/render_fixture.h"

namespace engine::test {
namespace {

using Batching = RenderTest;

// Each texture is one opaque colour derived from its index, so a test can work out what a sprite
// must show: index 2 gives (80, 195, 0). Red wraps from index 7 on, where 280 becomes 24, and the
// tests that check colours repeat the same casts to match.
std::vector<TextureRef> solid_textures(int count) {
    std::vector<TextureRef> textures;
    for (int i = 0; i < count; ++i) {
        Rgba8 c{uint8_t(40 * i), uint8_t(255 - 30 * i), uint8_t(i % 2 ? 255 : 0), 255};
        // The colour is captured by value because it is a local of this loop round.
        textures.push_back(make_texture(2, 2, [c](int, int) { return c; }));
    }
    return textures;
}

TEST_F(Batching, ThreeHundredSpritesWithShapesAreOneDrawCall) {
    auto textures = solid_textures(5);
    // Half transparent, to show that blended shapes join the run as well.
    StyleBoxFlat box{.bg_color = {1, 1, 1, 0.5f}, .corner_radius = Corners::all(3)};
    Image img = render("batch_300", 200, 150, [&](Canvas& c) {
        for (int i = 0; i < 300; ++i) {
            // Twenty sprites to a row, 10 pixels apart: 300 of them make 15 rows and fill the 200
            // by 150 image.
            Vec2 p{float(i % 20) * 10, float(i / 20) * 10};
            c.set_transform(Transform2D::make(p, 0.1f * float(i % 7), {1, 1}));
            // Neighbours use different textures, so a batcher that broke the run at each texture
            // change would need 300 draws.
            c.draw_texture(*textures[size_t(i) % textures.size()], {{0, 0}, {8, 8}});
            if (i % 10 == 0) c.draw_line({0, 0}, {8, 8}, {0, 0, 0, 1}, 1.5f);
            if (i % 25 == 0) c.draw_style_box(box, {{0, 0}, {9, 9}});
        }
    });
    EXPECT_EQ(last_draw_calls, 1);
    // Each sprite still samples its own texture.
    for (int i : {1, 2, 3, 4, 23}) {
        // Sprite 23 is the fourth in the second row, so the pixel is (32, 12), and its texture is
        // 23 % 5 = 3. None of the chosen numbers is a multiple of 10 or 25, so no line or box
        // belongs to these sprites.
        int x = (i % 20) * 10 + 2, y = (i / 20) * 10 + 2;
        Rgba8 expected{uint8_t(40 * (i % 5)), uint8_t(255 - 30 * (i % 5)), uint8_t((i % 5) % 2 ? 255 : 0), 255};
        EXPECT_TRUE(near_pixel(img.pixel(x, y), expected, 4)) << "sprite " << i;
    }
}

TEST_F(Batching, ShapesInARunWithTexturesStayUntextured) {
    for (int textures : {1, 2, 3, 8}) {
        auto solid = solid_textures(textures);
        Image img = render("batch_mixed_" + std::to_string(textures), 100, 10, [&](Canvas& c) {
            for (int i = 0; i < textures; ++i) {
                // Each 10 pixel cell is half texture and half white rect, which makes the run
                // switch between textured and plain shapes at every item.
                c.draw_texture(*solid[size_t(i)], {{float(i) * 10, 0}, {5, 10}});
                c.draw_rect({{float(i) * 10 + 5, 0}, {5, 10}}, {1, 1, 1, 1});
            }
        });
        EXPECT_EQ(last_draw_calls, 1);
        for (int i = 0; i < textures; ++i) {
            Rgba8 expected{uint8_t(40 * i), uint8_t(255 - 30 * i), uint8_t(i % 2 ? 255 : 0), 255};
            EXPECT_TRUE(near_pixel(img.pixel(i * 10 + 2, 5), expected)) << textures << " textures, #" << i;
            // A rect that sampled one of the run's textures would take on its colour instead of
            // staying white.
            EXPECT_TRUE(near_pixel(img.pixel(i * 10 + 7, 5), WHITE)) << textures << " textures, #" << i;
        }
    }
}

TEST_F(Batching, WhatStartsANewDrawCall) {
    auto textures = solid_textures(12);
    // Outlives the cases, which refer to it by pointer. Two of them set it, but only one draws
    // with it.
    Material custom(Shader::create("void main() { gl_FragColor = v_color; }"));
    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
        int calls;
    };
    const Case cases[] = {
        {"nothing", [](Canvas&) {}, 0},
        {"eight textures share a run",
         [&](Canvas& c) {
             // Forty sprites go round the same eight textures five times; coming back to a texture
             // already in the run costs nothing.
             for (int i = 0; i < 40; ++i) c.draw_texture(*textures[size_t(i % 8)], {{0, 0}, {4, 4}});
         },
         1},
        {"a ninth texture starts another",
         [&](Canvas& c) {
             // The first eight textures fill the run, so the ninth has no place left in it.
             for (int i = 0; i < 9; ++i) c.draw_texture(*textures[size_t(i)], {{0, 0}, {4, 4}});
         },
         2},
        {"a material in the middle",
         [&](Canvas& c) {
             c.draw_rect({{0, 0}, {4, 4}}, {});
             c.set_material(&custom);
             // These two rects share the material and so one draw; with the rect before and the
             // one after, that makes three.
             c.draw_rect({{0, 0}, {4, 4}}, {});
             c.draw_rect({{4, 0}, {4, 4}}, {});
             c.set_material(nullptr);
             c.draw_rect({{0, 0}, {4, 4}}, {});
         },
         3},
        {"a clip around some items",
         [&](Canvas& c) {
             c.draw_rect({{0, 0}, {4, 4}}, {});
             // The rects lie wholly inside this clip, yet it still splits the run: the change of
             // clip counts, not whether anything is cut off.
             c.push_clip({{0, 0}, {10, 10}});
             c.draw_rect({{0, 0}, {4, 4}}, {});
             c.pop_clip();
             c.draw_rect({{0, 0}, {4, 4}}, {});
         },
         3},
        {"state changes without drawing cost nothing",
         [&](Canvas& c) {
             c.set_material(&custom);
             c.push_clip({{0, 0}, {10, 10}});
             c.pop_clip();
             c.set_material(nullptr);
             // What matters is the state when something is drawn. By now the material and the clip
             // are back to their defaults, so this is a single plain run.
             c.draw_rect({{0, 0}, {4, 4}}, {});
         },
         1},
    };
    for (const Case& test : cases) {
        render("batch_case", 16, 16, test.draw);
        EXPECT_EQ(last_draw_calls, test.calls) << test.name;
    }
}

TEST_F(Batching, LargeStretchesOfOneTextureAreDrawnApartWithOneSampler) {
    // Two textures over 180,000 pixels: the sampler chain on every pixel would cost more
    // than a second draw, so each stretch is its own call. Shapes join either stretch.
    auto textures = solid_textures(2);
    Image img = render("batch_split", 400, 300, [&](Canvas& c) {
        // Covers 120,000 pixels; the second texture adds 60,000 over the right half, which makes
        // the 180,000.
        c.draw_texture(*textures[0], {{0, 0}, {400, 300}});
        c.draw_rect({{10, 10}, {20, 20}}, {1, 1, 1, 1});
        c.draw_texture(*textures[1], {{200, 0}, {200, 300}});
        c.draw_rect({{300, 10}, {20, 20}}, {1, 1, 1, 1});
    });
    EXPECT_EQ(last_draw_calls, 2);
    // The colours of solid_textures() for indices 0 and 1.
    const Rgba8 first{0, 255, 0, 255}, second{40, 225, 255, 255};
    EXPECT_TRUE(near_pixel(img.pixel(100, 150), first));
    EXPECT_TRUE(near_pixel(img.pixel(300, 150), second));
    // The white rects show that the split kept the order: each lies on top of the stretch drawn
    // before it.
    EXPECT_TRUE(near_pixel(img.pixel(20, 20), WHITE));
    EXPECT_TRUE(near_pixel(img.pixel(310, 20), WHITE));
}

TEST_F(Batching, TextureFreedBeforeTheFlushIsNotFollowed) {
    // Runs the frame by hand instead of through render(), so that the texture can go away between
    // the draw and end_frame().
    auto target = RenderTarget::create({.width = 8, .height = 8});
    renderer.begin_frame(*target);
    {
        TextureRef short_lived = make_texture(2, 2, [](int, int) { return RED; });
        renderer.canvas().draw_texture(*short_lived, {{0, 0}, {8, 8}});
    }
    renderer.end_frame();  // the run names a deleted GL texture: harmless, and no dangling pointer
    EXPECT_EQ(renderer.draw_calls(), 1);
}

TEST_F(Batching, SceneLargerThanSixteenBitIndicesStillDrawsEverything) {
    // 20,000 quads: 80,000 vertices overflow one 16-bit run, so the batcher splits it.
    Image img = render("batch_overflow", 200, 100, [&](Canvas& c) {
        // One quad for each pixel of the 200 by 100 image. A 16-bit index reaches 65,536 vertices,
        // or 16,384 quads, so the remaining 3,616 need a second run.
        for (int i = 0; i < 20000; ++i) c.draw_rect({{float(i % 200), float((i / 200) % 100)}, {1, 1}}, {0, 0, 1, 1});
    });
    EXPECT_EQ(last_draw_calls, 2);
    EXPECT_TRUE(near_pixel(img.pixel(0, 0), BLUE));
    // The last quad belongs to the second run and the first quad to the first, so the two checks
    // cover both.
    EXPECT_TRUE(near_pixel(img.pixel(199, 99), BLUE));
}

TEST_F(Batching, ShapeTooLargeForOneRunIsRefused) {
    std::vector<Vec2> ring;
    // The ring runs around (20, 20) with radius 10 and never comes near the rect in the corner
    // that is checked below.
    for (int i = 0; i < 40000; ++i) ring.push_back(Vec2::from_angle(float(i) * 0.001f) * 10 + Vec2{20, 20});
    LogCapture log;
    Image img = render("batch_too_large", 40, 40, [&](Canvas& c) {
        c.draw_polyline(ring, {1, 0, 0, 1}, 2, true, false);  // 80,000 vertices
        // Drawn after the refused shape, to show that the refusal leaves the batch usable.
        c.draw_rect({{0, 0}, {4, 4}}, {0, 0, 1, 1});
    });
    EXPECT_TRUE(log.contains(LogLevel::Error, "Batcher.append"));
    EXPECT_TRUE(near_pixel(img.pixel(2, 2), BLUE));
}

// Without its shaders (init() failed or never ran) the batcher cannot draw; each flush must
// still drop the frame's shapes, or they pile up frame after frame.
TEST(BatcherWithoutShaders, AFlushEmptiesTheBatch) {
    Batcher batcher;
    for (int frame = 0; frame < 3; ++frame) {
        uint16_t* indices = nullptr;
        uint16_t base = 0;
        // A quad's worth: four vertices and six indices.
        ASSERT_NE(batcher.append(4, 6, indices, base), nullptr);
        // The base is where the new vertices start in the run. Had a flush kept the old ones, it
        // would be 4 in the second frame and 8 in the third.
        EXPECT_EQ(base, 0) << "frame " << frame;
        batcher.flush();
        EXPECT_TRUE(batcher.empty()) << "frame " << frame;
    }
}

// Program objects alive in the current context: the driver keeps megabytes for each.
int live_programs() {
    int count = 0;
    // Tries the names 1 to 255 one by one and counts a name only if it belongs to a program; names
    // above that are not seen.
    for (GLuint id = 1; id < 256; ++id) count += glIsProgram(id) == GL_TRUE;
    return count;
}

TEST_F(Batching, AShaderForMoreTexturesIsCompiledWhenARunFirstNeedsIt) {
    // An absolute count, so it relies on no other program being alive in this context when the
    // test starts.
    EXPECT_EQ(live_programs(), 2);  // the one-texture shader and the renderer's downsample
    auto textures = solid_textures(3);
    auto draw = [&](int count) {
        // The count is captured by value because it is a parameter of the outer lambda and is gone
        // by the time render() calls the inner one.
        return [&textures, count](Canvas& c) {
            for (int i = 0; i < count; ++i) c.draw_texture(*textures[size_t(i)], {{float(i) * 4, 0}, {4, 4}});
        };
    };
    render("batch_lazy_1", 12, 4, draw(1));
    // One texture is served by the shader that was there from the start, so nothing new is
    // compiled.
    EXPECT_EQ(live_programs(), 2);
    Image img = render("batch_lazy_3", 12, 4, draw(3));
    EXPECT_EQ(last_draw_calls, 1);
    EXPECT_EQ(live_programs(), 3);
    render("batch_lazy_3", 12, 4, draw(3));
    // The same scene again: the shader made for the first run with three textures is kept and used
    // once more.
    EXPECT_EQ(live_programs(), 3);
    for (int i = 0; i < 3; ++i) {
        Rgba8 expected{uint8_t(40 * i), uint8_t(255 - 30 * i), uint8_t(i % 2 ? 255 : 0), 255};
        EXPECT_TRUE(near_pixel(img.pixel(i * 4 + 2, 2), expected)) << i;
    }
}

}  // namespace
}  // namespace engine::test
