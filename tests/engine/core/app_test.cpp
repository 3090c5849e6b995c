// The frame loop with a scripted backend (no window, no GL): event pumping, pointer
// mapping from window pixels to canvas units, resizing, the clocks, quitting, text input.
// And once with the real SDL backend off-screen, drawing a tree through the renderer.

#include <gtest/gtest.h>

#include <filesystem>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/main_loop.h"
#include "engine/render/canvas.h"
#include "engine/ui/control.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/platform/sdl_backend.h"

namespace {

using engine::MainLoop;
using engine::BackendEvent;
using engine::PointerEvent;
using engine::Vec2;

// Hands out scripted events one frame at a time and counts what the loop asks of it.
class FakeBackend : public engine::Backend {
public:
    int width = 540, height = 960;
    double ticks = 0;
    std::vector<std::vector<BackendEvent>> frames;  // events for each poll, in order
    int polls = 0, presents = 0;
    bool text_input = false;
    bool vsync_on = false;
    double refresh = 0;
    double frame_cost = 0;        // seconds each present() moves the clock on
    std::vector<double> waits;

    bool open(const engine::WindowConfig&) override { return true; }
    void poll(std::vector<BackendEvent>& out) override {
        if (polls < static_cast<int>(frames.size())) out = frames[polls];
        ++polls;
    }
    void present() override {
        ++presents;
        ticks += frame_cost;
    }
    bool vsync() const override { return vsync_on; }
    double refresh_rate() const override { return refresh; }
    void wait(double seconds) override {
        waits.push_back(seconds);
        ticks += seconds;
    }
    int drawable_width() const override { return width; }
    int drawable_height() const override { return height; }
    double ticks_seconds() const override { return ticks; }
    std::string clipboard_text() const override { return {}; }
    void set_clipboard_text(const std::string&) override {}
    void set_text_input(bool on) override { text_input = on; }
};

struct Target : engine::Control {
    std::vector<PointerEvent> got;
    void gui_input(const engine::InputEvent& e) override {
        if (auto* p = std::get_if<PointerEvent>(&e)) got.push_back(*p);
    }
};

struct Harness {
    FakeBackend* backend;
    MainLoop app;
    explicit Harness(int w = 540, int h = 960, MainLoop::Clock clock = MainLoop::Clock::Fixed)
        : backend(new FakeBackend), app(std::unique_ptr<engine::Backend>(backend)) {
        backend->width = w;
        backend->height = h;
        EXPECT_TRUE(app.open({.window = {}, .canvas_size = {540, 960}, .clock = clock, .render = false, .clear = {}}));
    }
};

PointerEvent press_at(Vec2 px) { return {.type = PointerEvent::Type::Press, .position = px, .relative = {}, .pointer = 0}; }

TEST(AppTest, TheCanvasFitsTheWindowAndExtendsAlongTheLongerSide) {
    struct Case {
        int w, h;
        float scale;
        Vec2 visible;
    };
    const Case cases[] = {
        {540, 960, 1, {540, 960}},
        {1080, 1920, 2, {540, 960}},
        {1080, 960, 1, {1080, 960}},     // wide window: more width
        {540, 1200, 1, {540, 1200}},     // tall phone: more height
        {270, 960, 0.5f, {540, 1920}},
    };
    for (const Case& k : cases) {
        Harness h(k.w, k.h);
        EXPECT_FLOAT_EQ(h.app.scale(), k.scale) << k.w << "x" << k.h;
        EXPECT_EQ(h.app.tree().visible_size(), k.visible) << k.w << "x" << k.h;
    }
}

TEST(AppTest, PointerEventsArriveInCanvasUnits) {
    Harness h(1080, 1920);
    auto& target = h.app.tree().root().add_child(std::make_unique<Target>());
    target.set_position({100, 100});
    target.set_size({100, 100});
    h.backend->frames = {{engine::InputEvent{press_at({300, 300})}}};
    h.app.step();
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0].position, (Vec2{50, 50}));  // (150, 150) canvas, local to the target
}

TEST(AppTest, AResizeChangesTheVisibleSizeAndSignalsIt) {
    Harness h;
    int changes = 0;
    h.app.tree().size_changed.connect([&] { ++changes; });
    h.backend->frames = {{engine::ResizeEvent{1080, 960}}, {engine::ResizeEvent{1080, 960}}, {engine::ResizeEvent{0, 0}}};
    h.app.run_frames(3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(h.app.tree().visible_size(), (Vec2{1080, 960}));
}

TEST(AppTest, TheFixedClockStepsASixtiethOfASecond) {
    Harness h;
    h.backend->ticks = 50;  // ignored
    h.app.run_frames(90);
    EXPECT_EQ(h.app.tree().frame_count(), 90);
    EXPECT_NEAR(h.app.tree().time(), 1.5, 1e-9);
    EXPECT_EQ(h.backend->presents, 90);
}

TEST(AppTest, TheRealClockFollowsTheBackendAndCapsStalls) {
    Harness h(540, 960, MainLoop::Clock::Real);
    h.backend->ticks = 0.1;
    h.app.step();
    h.backend->ticks = 10;  // a long stall
    h.app.step();
    h.backend->ticks = 9;   // a clock that went back
    h.app.step();
    EXPECT_NEAR(h.app.tree().time(), 0.1 + MainLoop::MAX_STEP, 1e-9);
}

TEST(AppTest, AQuitEventEndsRun) {
    Harness h;
    h.backend->frames.resize(5);
    h.backend->frames.push_back({engine::QuitEvent{}});
    h.app.run();
    EXPECT_EQ(h.app.tree().frame_count(), 5);
    EXPECT_TRUE(h.app.is_quitting());
}

TEST(AppTest, RunWaitsOutEachRefreshUnlessVsyncDoes) {
    struct Case {
        bool vsync;
        double refresh;
        double wait;  // after each 4 ms frame
    };
    const Case cases[] = {
        {false, 0, 1.0 / 60 - 0.004},
        {false, 100, 0.006},
        {true, 60, 0},
    };
    for (const Case& c : cases) {
        Harness h(540, 960, MainLoop::Clock::Real);
        h.backend->vsync_on = c.vsync;
        h.backend->refresh = c.refresh;
        h.backend->frame_cost = 0.004;
        h.backend->frames.resize(4);
        h.backend->frames.push_back({engine::QuitEvent{}});
        h.app.run();
        ASSERT_EQ(h.app.tree().frame_count(), 4);
        if (c.wait == 0) {
            EXPECT_TRUE(h.backend->waits.empty());
            continue;
        }
        ASSERT_EQ(h.backend->waits.size(), 4u);
        for (double w : h.backend->waits) EXPECT_NEAR(w, c.wait, 1e-9) << c.refresh;
    }
}

TEST(AppTest, RunStartsTheClockAtItsFirstFrameNotAtOpen) {
    Harness h(540, 960, MainLoop::Clock::Real);
    h.backend->ticks = 0.2;  // the first screen took this long to build after open()
    h.backend->frame_cost = 0.004;
    h.backend->frames = {{}, {}, {engine::QuitEvent{}}};
    h.app.run();
    ASSERT_EQ(h.app.tree().frame_count(), 2);
    EXPECT_NEAR(h.app.tree().time(), 1.0 / 60, 1e-9);  // the first frame at 0, the second one period on
}

TEST(AppTest, SteppedFramesAreNeverPaced) {
    Harness h;
    h.app.run_frames(30);
    h.app.step();
    EXPECT_TRUE(h.backend->waits.empty());
}

TEST(AppTest, TextInputIsOnWhileATextFieldHasFocus) {
    struct Field : Target {
        bool accepts_text_input() const override { return true; }
    };
    Harness h;
    auto& field = h.app.tree().root().add_child(std::make_unique<Field>());
    auto& button = h.app.tree().root().add_child(std::make_unique<Target>());
    h.app.step();
    EXPECT_FALSE(h.backend->text_input);
    field.grab_focus();
    h.app.step();
    EXPECT_TRUE(h.backend->text_input);
    button.grab_focus();  // focused, but takes no text: no on-screen keyboard
    h.app.step();
    EXPECT_FALSE(h.backend->text_input);
    field.grab_focus();
    field.release_focus();
    h.app.step();
    EXPECT_FALSE(h.backend->text_input);
}

// A button as widgets will build it: pressed when released over itself.
struct PressButton : engine::Control {
    engine::Signal<> pressed;
    void gui_input(const engine::InputEvent& e) override {
        auto* p = std::get_if<PointerEvent>(&e);
        if (p && p->type == PointerEvent::Type::Release && has_point(p->position)) pressed.emit();
    }
};

// A popup that waits for its button, fades out and reports `closed`.
struct FadePopup : engine::Control {
    engine::Signal<> closed;
    PressButton* button = nullptr;
    void ready() override {
        set_size({540, 960});
        button = &add_child(std::make_unique<PressButton>());
        button->set_position({200, 400});
        button->set_size({140, 60});
        run();
    }
    engine::Task<> run() {
        engine::Ref<FadePopup> self{this};
        co_await button->pressed;
        auto& fade = create_tween();
        fade.tween_property(*this, &FadePopup::set_modulate, engine::Color{}, engine::Color{1, 1, 1, 0}, 0.5);
        co_await fade.finished;
        if (!self) co_return;
        closed.emit();
    }
};

TEST(AppTest, APopupFlowFromWindowClicksToItsOwnerFreeingIt) {
    Harness h(1080, 1920);  // two pixels a unit
    auto& popup = h.app.tree().root().add_child(std::make_unique<FadePopup>());
    engine::Ref<FadePopup> ref{&popup};
    int64_t closed_at = 0;
    popup.closed.connect(&popup, [&] {
        closed_at = h.app.tree().frame_count();
        ref->queue_free();  // the owner frees it
    });
    auto click = [](Vec2 px, PointerEvent::Type type) -> BackendEvent {
        return engine::InputEvent{PointerEvent{.type = type, .position = px, .relative = {}, .pointer = 0}};
    };
    h.backend->frames = {{},
                         {click({300, 300}, PointerEvent::Type::Press),  // outside the button
                          click({300, 300}, PointerEvent::Type::Release)},
                         {click({500, 850}, PointerEvent::Type::Press)},
                         {click({520, 860}, PointerEvent::Type::Release)}};  // frame 4
    h.app.run_frames(3);
    EXPECT_EQ(popup.modulate(), engine::Color{});
    h.app.run_frames(20);
    ASSERT_TRUE(ref.alive());
    EXPECT_LT(popup.modulate().a, 1.f);
    h.app.run_frames(20);
    EXPECT_EQ(closed_at, 34);  // the press's frame, then 0.5 s of fade
    EXPECT_FALSE(ref.alive());
}

// Fills its rectangle with a colour.
struct Swatch : engine::Control {
    engine::Color color;
    void draw(engine::Canvas& canvas) override { canvas.draw_rect({{}, size()}, color); }
};

TEST(AppTest, DrawsTheTreeOffScreenWithTransformsModulateAndClip) {
#if defined(__SANITIZE_ADDRESS__)
    // The GL driver keeps blocks it allocates while loading and first drawing past SDL's
    // unload of it; the headless tests above cover the engine's own allocations.
    __lsan::ScopedDisabler driver_allocations;
#endif
    MainLoop app(engine::make_sdl_backend());
    ASSERT_TRUE(app.open({.window = {.title = "test", .width = 270, .height = 480, .resizable = false,
                                     .offscreen = true, .vsync = false},
                          .canvas_size = {540, 960}, .clock = MainLoop::Clock::Fixed, .render = true,
                          .clear = {0, 0, 0, 1}}));
    engine::Node& root = app.tree().root();
    auto add = [](engine::Node& parent, Vec2 pos, Vec2 size, engine::Color color) -> Swatch& {
        auto& s = parent.add_child(std::make_unique<Swatch>());
        s.set_position(pos);
        s.set_size(size);
        s.color = color;
        return s;
    };
    // A red panel whose modulate halves its children's green.
    Swatch& panel = add(root, {0, 0}, {540, 480}, {1, 0, 0, 1});
    panel.set_modulate({1, 0.5f, 1, 1});
    panel.set_self_modulate({1, 1, 1, 1});
    add(panel, {100, 100}, {100, 100}, {0, 1, 0, 1});            // dim green
    // A clip that cuts a blue child to its left half.
    Swatch& clipper = add(root, {0, 480}, {270, 480}, {0, 0, 0, 0});
    clipper.set_clip_children(engine::Rect2{{}, {270, 480}});
    add(clipper, {200, 100}, {140, 100}, {0, 0, 1, 1});
    // A dark grey brightened twice over by its modulate; its self-modulate tints only it.
    Swatch& grey = add(root, {300, 100}, {100, 100}, {0.25f, 0.25f, 0.25f, 1});
    grey.set_modulate({2, 2, 2, 1});
    grey.set_self_modulate({1, 0, 1, 1});
    add(grey, {0, 150}, {100, 100}, {0.25f, 0.25f, 0.25f, 1});
    // A material paints its item yellow, and only its item: the child draws as usual.
    engine::Material yellow(engine::Shader::create("void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }"));
    ASSERT_TRUE(yellow.is_usable());
    Swatch& shaded = add(root, {400, 300}, {100, 100}, {0, 0, 0, 1});
    shaded.set_material(&yellow);
    add(shaded, {0, 100}, {100, 50}, {0, 0, 0, 1});
    // Hidden: never drawn.
    add(root, {0, 0}, {540, 960}, {1, 1, 1, 1}).hide();

    app.step();
    engine::Image shot = app.renderer()->capture_framebuffer(270, 480);
    std::filesystem::create_directories(SCREENSHOT_DIR);
    shot.save_png(std::string(SCREENSHOT_DIR) + "/engine_core_tree.png");

    auto at = [&](Vec2 canvas) { return shot.pixel(static_cast<int>(canvas.x / 2), static_cast<int>(canvas.y / 2)); };
    EXPECT_EQ(at({20, 20}), (engine::Rgba8{255, 0, 0, 255}));
    engine::Rgba8 green = at({150, 150});
    EXPECT_EQ(green.r, 0);
    EXPECT_NEAR(green.g, 128, 2);
    EXPECT_EQ(at({230, 650}), (engine::Rgba8{0, 0, 255, 255}));  // inside the clip
    EXPECT_EQ(at({300, 650}), (engine::Rgba8{0, 0, 0, 255}));    // cut off
    engine::Rgba8 tinted = at({350, 150}), brighter = at({350, 300});
    EXPECT_NEAR(tinted.r, 128, 2);
    EXPECT_EQ(tinted.g, 0);
    EXPECT_NEAR(brighter.r, 128, 2);
    EXPECT_NEAR(brighter.g, 128, 2);
    EXPECT_EQ(at({450, 350}), (engine::Rgba8{255, 255, 0, 255}));
    EXPECT_EQ(at({450, 420}), (engine::Rgba8{0, 0, 0, 255}));
}

TEST(AppTest, AWindowFittedToAnUnknownScreenOpensAtTheCanvasSizeUnpacedBySwaps) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driver_allocations;  // as above
#endif
    MainLoop app(engine::make_sdl_backend());
    ASSERT_TRUE(app.open({.window = {.title = "test", .fit_screen = true, .offscreen = true}, .audio = false}));
    EXPECT_EQ(app.backend().drawable_width(), 540);
    EXPECT_EQ(app.backend().drawable_height(), 960);
    EXPECT_FLOAT_EQ(app.scale(), 1);
    EXPECT_FALSE(app.backend().vsync());  // off-screen: the frame loop paces itself
}

}  // namespace
