#pragma once
// Shared set-up of the interface kit tests: an off-screen GL context (the kit makes
// textures), a scene tree on the fixed clock under a control that wears the game's theme,
// pointer helpers in canvas units, and a screenshot helper that draws the tree at 2x.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "tests/support/contrast.h"
#include "engine/core/backend.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "engine/core/scene_tree.h"
#include "engine/core/src/tree_renderer.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/kit/ui_theme.h"

namespace kit_test {

class KitTest : public ::testing::Test {
protected:
    static constexpr double STEP = 1.0 / 60;

    void SetUp() override {
        backend = engine::make_sdl_backend();
        ASSERT_TRUE(backend->open({.width = 64, .height = 64, .offscreen = true, .vsync = false}));
        ASSERT_TRUE(renderer.init());
        tree = std::make_unique<engine::SceneTree>(engine::Vec2{540, 960});
        auto screen = std::make_unique<engine::Control>();
        screen->set_name("Screen");
        screen->set_anchors_preset(engine::Control::Preset::FullRect);
        screen->set_mouse_filter(engine::CanvasItem::MouseFilter::Ignore);
        screen->set_theme(UITheme::build());
        root = &tree->root().add_child(std::move(screen));
        frame();
    }
    void TearDown() override { tree.reset(); }  // textures go before the GL context

    // A control added under the themed screen and laid out.
    template <class T>
    T& add(std::unique_ptr<T> control, engine::Vec2 position = {}, engine::Vec2 size = {}) {
        T& ref = root->add_child(std::move(control));
        if (size.x > 0 || size.y > 0) ref.set_size(size);
        ref.set_position(position);
        frame(2);
        return ref;
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) tree->update(STEP);
    }
    void press(engine::Vec2 at, int pointer = 0, int button = 1) {
        tree->input(engine::PointerEvent{.type = engine::PointerEvent::Type::Press, .position = at,
                                         .pointer = pointer, .button = button});
    }
    void release(engine::Vec2 at, int pointer = 0, int button = 1) {
        tree->input(engine::PointerEvent{.type = engine::PointerEvent::Type::Release, .position = at,
                                         .pointer = pointer, .button = button});
    }
    void click(engine::Vec2 at) {
        press(at);
        release(at);
        frame();
    }
    static engine::Vec2 center_of(const engine::Control& c) { return c.global_rect().center(); }

    // Draws the tree's top-left `size` units at 2x over `background` into kit_<name>.png.
    engine::Image shoot(const std::string& name, engine::Vec2 size, engine::Color background = engine::Color::hex(0x8a5a3b)) {
        return shoot_as("kit_" + name, size, background);
    }
    // The same into <file_name>.png; each test names its own file, as tests run side by side.
    engine::Image shoot_as(const std::string& file_name, engine::Vec2 size,
                           engine::Color background = engine::Color::hex(0x8a5a3b)) {
        engine::Image image = render(size, background);
        std::filesystem::create_directories(SCREENSHOT_DIR);
        image.save_png(std::string(SCREENSHOT_DIR) + "/" + file_name + ".png");
        return image;
    }

    // The tree's top-left `size` units drawn at 2x over `background`.
    engine::Image render(engine::Vec2 size, engine::Color background = engine::Color::hex(0x8a5a3b)) {
        constexpr float SCALE = 2;
        auto target = engine::RenderTarget::create({.width = int(size.x * SCALE), .height = int(size.y * SCALE), .samples = 4});
        EXPECT_TRUE(target);
        if (!target) return {};
        renderer.begin_frame(*target, {{SCALE, 0}, {0, SCALE}, {0, 0}});
        renderer.canvas().draw_rect({{0, 0}, size}, background);
        engine::render_tree(tree->root(), renderer.canvas());
        renderer.end_frame();
        return target->read_pixels();
    }
    // The picture with `piece` and without it (top-left `size` units at 2x), and the 2x
    // pixels that differ: what the piece paints.
    struct InkPictures {
        engine::Image with, without;
        std::vector<bool> ink;
    };
    InkPictures pictures_of(engine::CanvasItem& piece, engine::Vec2 size) {
        const bool was = piece.is_visible();
        piece.set_visible(true);
        InkPictures p{.with = render(size)};
        piece.set_visible(false);
        p.without = render(size);
        piece.set_visible(was);
        const size_t pixels = size_t(p.with.width()) * size_t(p.with.height());
        p.ink.resize(pixels);
        const uint8_t* a = p.with.data();
        const uint8_t* b = p.without.data();
        for (size_t i = 0; i < pixels; ++i) p.ink[i] = std::memcmp(a + i * 4, b + i * 4, 4) != 0;
        return p;
    }
    std::vector<bool> ink_of(engine::CanvasItem& piece, engine::Vec2 size) { return pictures_of(piece, size).ink; }
    // The contrast of what `piece` paints against the ground it hides (contrast::of_ink).
    double contrast_of(engine::CanvasItem& piece, engine::Vec2 size = {540, 960}) {
        const InkPictures p = pictures_of(piece, size);
        return contrast::of_ink(p.with, p.without, p.ink);
    }
    // How many 2x pixels both pieces paint.
    int shared_ink(engine::CanvasItem& a, engine::CanvasItem& b, engine::Vec2 size) {
        const std::vector<bool> ink_a = ink_of(a, size), ink_b = ink_of(b, size);
        int shared = 0;
        for (size_t i = 0; i < ink_a.size() && i < ink_b.size(); ++i) shared += ink_a[i] && ink_b[i];
        return shared;
    }

    std::unique_ptr<engine::Backend> backend;  // first: the GL objects below go before it
    engine::Renderer renderer;
    std::unique_ptr<engine::SceneTree> tree;
    engine::Control* root = nullptr;  // the themed screen, owned by the tree
};

}  // namespace kit_test
