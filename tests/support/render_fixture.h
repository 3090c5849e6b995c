#pragma once
// Shared set-up of the drawing tests: an off-screen SDL window with its GL ES context, a
// renderer, and a helper that draws a scene into a render target, saves the picture to
// SCREENSHOT_DIR and hands it back for pixel checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/backend.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/platform/sdl_backend.h"

namespace engine::test {

// A width x height texture filled by fill(x, y).
inline TextureRef make_texture(int width, int height, const std::function<Rgba8(int, int)>& fill,
                               const TextureOptions& options = {}) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.set_pixel(x, y, fill(x, y));
    return Texture::from_image(image, options);
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = make_sdl_backend();
        ASSERT_TRUE(backend->open({.width = 64, .height = 64, .offscreen = true, .vsync = false}));
        ASSERT_TRUE(renderer.init());
    }

    // Draws into a fresh width x height target and returns its pixels, saved as <name>.png.
    Image render(const std::string& name, int width, int height, const std::function<void(Canvas&)>& draw,
                 int samples = 1) {
        auto target = RenderTarget::create({.width = width, .height = height, .samples = samples});
        EXPECT_TRUE(target);
        if (!target) return {};
        renderer.begin_frame(*target);
        draw(renderer.canvas());
        renderer.end_frame();
        last_draw_calls = renderer.draw_calls();
        Image image = target->read_pixels();
        std::filesystem::create_directories(SCREENSHOT_DIR);
        image.save_png(std::string(SCREENSHOT_DIR) + "/render_" + name + ".png");
        return image;
    }

    std::unique_ptr<Backend> backend;  // declared first: the renderer's GL objects go first
    Renderer renderer;
    int last_draw_calls = 0;
};

// Channels within `tolerance` of each other; two nearly transparent pixels always match.
inline ::testing::AssertionResult near_pixel(Rgba8 actual, Rgba8 expected, int tolerance = 3) {
    auto close = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= tolerance; };
    bool both_clear = actual.a <= tolerance && expected.a <= tolerance;  // colour of nothing is moot
    bool same = close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
                close(actual.a, expected.a);
    if (both_clear || same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << "," << int(actual.a) << ") expected (" << int(expected.r) << ","
                                         << int(expected.g) << "," << int(expected.b) << "," << int(expected.a) << ")";
}

constexpr Rgba8 CLEAR{0, 0, 0, 0};
constexpr Rgba8 RED{255, 0, 0, 255};
constexpr Rgba8 GREEN{0, 255, 0, 255};
constexpr Rgba8 BLUE{0, 0, 255, 255};
constexpr Rgba8 WHITE{255, 255, 255, 255};

}  // namespace engine::test
