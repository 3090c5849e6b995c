#pragma once
// Shared set-up of the interface kit tests: an off-screen GL context (the kit makes
// textures), a scene tree on the fixed clock under a control that wears the game's theme,
// pointer helpers in canvas units, and a screenshot helper that draws the tree at 2x.

#include <gtest/gtest.h>

#include <cmath>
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
#include "engine/core/tree_renderer.h"
#include "engine/platform/sdl_backend.h"
#include "engine/ui/scroll_container.h"
#include "scripts/kit/base_popup.h"
#include "scripts/kit/ui_theme.h"
#include "tests/support/picture_checks.h"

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
        tree->input(engine::PointerEvent{
            .type = engine::PointerEvent::Type::Press, .position = at, .pointer = pointer, .button = button});
    }
    void release(engine::Vec2 at, int pointer = 0, int button = 1) {
        tree->input(engine::PointerEvent{
            .type = engine::PointerEvent::Type::Release, .position = at, .pointer = pointer, .button = button});
    }
    void click(engine::Vec2 at) {
        press(at);
        release(at);
        frame();
    }
    static engine::Vec2 center_of(const engine::Control& c) { return c.global_rect().center(); }

    // Draws the tree's top-left `size` units at 2x over `background` into kit_<name>.png.
    engine::Image shoot(const std::string& name, engine::Vec2 size,
                        engine::Color background = engine::Color::hex(0x8a5a3b)) {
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
        return render_area({{0, 0}, size}, background);
    }
    // The tree's `area` (whole units, anywhere on or off the canvas) drawn at 2x over `background`.
    engine::Image render_area(const engine::Rect2& area, engine::Color background = engine::Color::hex(0x8a5a3b)) {
        auto target = engine::RenderTarget::create(
            {.width = int(area.size.x * SCALE), .height = int(area.size.y * SCALE), .samples = 4});
        EXPECT_TRUE(target);
        if (!target) return {};
        renderer.begin_frame(*target, {{SCALE, 0}, {0, SCALE}, area.position * -SCALE});
        renderer.canvas().draw_rect(area, background);
        engine::render_tree(tree->root(), renderer.canvas());
        renderer.end_frame();
        return target->read_pixels();
    }
    // The picture of `area` with `piece` and without it (2x), and the pixels that differ:
    // what the piece paints.
    struct InkPictures {
        engine::Image with, without;
        std::vector<bool> ink;
    };
    InkPictures pictures_in(engine::CanvasItem& piece, const engine::Rect2& area) {
        const bool was = piece.is_visible();
        piece.set_visible(true);
        InkPictures p{.with = render_area(area)};
        piece.set_visible(false);
        p.without = render_area(area);
        piece.set_visible(was);
        const size_t pixels = size_t(p.with.width()) * size_t(p.with.height());
        p.ink.resize(pixels);
        const uint8_t* a = p.with.data();
        const uint8_t* b = p.without.data();
        for (size_t i = 0; i < pixels; ++i) p.ink[i] = std::memcmp(a + i * 4, b + i * 4, 4) != 0;
        return p;
    }
    // The 2x pixels that `piece` paints in the top-left `size` units.
    std::vector<bool> ink_of(engine::CanvasItem& piece, engine::Vec2 size) { return ink_in(piece, {{0, 0}, size}); }
    // The same over `area`.
    std::vector<bool> ink_in(engine::CanvasItem& piece, const engine::Rect2& area) {
        return pictures_in(piece, area).ink;
    }
    // The contrast of what `piece` paints against the ground it hides (contrast::of_ink).
    double contrast_of(engine::CanvasItem& piece, engine::Vec2 size = {540, 960}) {
        const InkPictures p = pictures_in(piece, {{0, 0}, size});
        return contrast::of_ink(p.with, p.without, p.ink);
    }
    // The box of canvas pixels (2x) that `piece` paints, on the canvas or beyond its edges.
    // A control is drawn only around its rectangle, unless its ink reaches that area's rim.
    engine::PixelRect ink_box_of(engine::CanvasItem& piece) {
        const engine::Rect2 canvas = whole_units(engine::Rect2{{0, 0}, tree->visible_size()}.grow(INK_MARGIN));
        const auto* control = dynamic_cast<const engine::Control*>(&piece);
        if (!control) return ink_box_in(piece, canvas);
        const engine::Rect2 near = whole_units(control->global_rect().grow(INK_MARGIN));
        const engine::PixelRect box = ink_box_in(piece, near);
        return touches_rim(box, near) ? ink_box_in(piece, canvas) : box;
    }
    // The box of canvas pixels that `piece` paints inside `area`.
    engine::PixelRect ink_box_in(engine::CanvasItem& piece, const engine::Rect2& area) {
        engine::PixelRect box = picture::ink_box(ink_in(piece, area), int(area.size.x * SCALE));
        if (!picture::is_nothing(box)) box.x += int(area.position.x * SCALE), box.y += int(area.position.y * SCALE);
        return box;
    }
    // The 2x pixels a control's rectangle covers.
    static engine::PixelRect box_of(const engine::Control& control) {
        return picture::pixels_of(control.global_rect());
    }
    // The whole visible canvas in 2x pixels.
    engine::PixelRect window_box() const {
        return {0, 0, int(tree->visible_size().x * 2), int(tree->visible_size().y * 2)};
    }
    // `piece` paints something, and all of it inside `within`'s rectangle, but for the edge
    // smoothing of one unit.
    ::testing::AssertionResult shows_inside(engine::CanvasItem& piece, const engine::Control& within) {
        return picture::lies_inside(ink_box_of(piece), box_of(within), int(SCALE));
    }
    // `piece` paints something, and all of it inside the window.
    ::testing::AssertionResult shows_in_window(engine::CanvasItem& piece) {
        return picture::lies_inside(ink_box_of(piece), window_box());
    }
    // Every shown text under `within` paints inside it, and a pill's text inside its pill.
    void expect_texts_inside(engine::Control& within) { expect_texts_under(within, within); }
    // An open popup as the player sees it: the panel whole inside the window, every text on
    // it inside it, the title on the panel's band and clear of the close button.
    void expect_popup_whole(BasePopup& popup) {
        ASSERT_TRUE(popup.panel());
        EXPECT_TRUE(shows_in_window(*popup.panel()));
        expect_texts_inside(*popup.panel());
        if (!popup.title_label) return;
        const engine::PixelRect title = ink_box_of(*popup.title_label);
        EXPECT_TRUE(picture::lies_inside(title, box_of(*popup.panel())));
        EXPECT_TRUE(picture::keeps_clear(title, box_of(*popup.close_button)));
    }
    // How many 2x pixels both pieces paint.
    int shared_ink(engine::CanvasItem& a, engine::CanvasItem& b, engine::Vec2 size) {
        const std::vector<bool> ink_a = ink_of(a, size), ink_b = ink_of(b, size);
        int shared = 0;
        for (size_t i = 0; i < ink_a.size() && i < ink_b.size(); ++i) shared += ink_a[i] && ink_b[i];
        return shared;
    }

    // Texts scrolled wholly out of a scroll container's view are the player's to scroll to.
    void expect_texts_under(engine::Node& node, const engine::Control& within, const engine::Control* view = nullptr) {
        if (auto* scroll = dynamic_cast<const engine::ScrollContainer*>(&node)) view = scroll;
        for (const auto& child : node.children()) {
            if (!child->is_visible()) continue;
            auto* label = dynamic_cast<engine::Label*>(child.get());
            const bool in_view = !view || label_in_view(*child, *view);
            if (label && in_view && !label->shown_text().empty()) {
                const auto* pill = child->name() == "Label" ? dynamic_cast<const engine::Button*>(&node) : nullptr;
                EXPECT_TRUE(shows_inside(*label, pill ? *pill : within)) << '"' << label->shown_text() << '"';
            }
            expect_texts_under(*child, within, view);
        }
    }
    static bool label_in_view(const engine::Node& node, const engine::Control& view) {
        const auto* control = dynamic_cast<const engine::Control*>(&node);
        if (!control) return true;
        const engine::Rect2 seen = control->global_rect().intersection(view.global_rect());
        return seen.size.x > 0 && seen.size.y > 0;
    }

    static constexpr float SCALE = 2;        // canvas pixels per unit
    static constexpr float INK_MARGIN = 60;  // units drawn around a control to find its ink

    static engine::Rect2 whole_units(const engine::Rect2& r) {
        const engine::Vec2 lo{std::floor(r.position.x), std::floor(r.position.y)};
        const engine::Vec2 hi{std::ceil(r.end().x), std::ceil(r.end().y)};
        return {lo, hi - lo};
    }
    static bool touches_rim(const engine::PixelRect& box, const engine::Rect2& area) {
        const engine::PixelRect a = picture::pixels_of(area, SCALE);
        return !picture::is_nothing(box) && (box.x <= a.x || box.y <= a.y || box.x + box.width >= a.x + a.width ||
                                             box.y + box.height >= a.y + a.height);
    }

    std::unique_ptr<engine::Backend> backend;  // first: the GL objects below go before it
    engine::Renderer renderer;
    std::unique_ptr<engine::SceneTree> tree;
    engine::Control* root = nullptr;  // the themed screen, owned by the tree
};

}  // namespace kit_test
