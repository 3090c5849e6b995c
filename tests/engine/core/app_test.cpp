// The frame loop with a scripted backend (no window, no GL): event pumping, pointer
// mapping from window pixels to canvas units, resizing, the clocks, quitting, text input,
// presenting only what changed and resting between changes. And with the real SDL backend
// off-screen, drawing a tree through the renderer and keeping its picture while at rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/main_loop.h"
#include "engine/render/canvas.h"
#include "engine/core/audio_out.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/platform/sdl_backend.h"
#include "tests/support/counting_backend.h"

namespace {

using engine::BackendEvent;
using engine::MainLoop;
using engine::PointerEvent;
using engine::Vec2;

// Hands out scripted events one frame at a time and counts what the loop asks of it.
class FakeBackend : public engine::Backend {
public:
    int width = 540, height = 960;
    // The clock the loop sees. Only present(), wait() and the tests move it, so results do not
    // depend on the speed of the machine.
    double ticks = 0;
    std::vector<std::vector<BackendEvent>> frames;  // events for each poll, in order
    int polls = 0, presents = 0;
    bool text_input = false;
    bool vsync_on = false;
    // At 0 the loop is expected to pace itself at 60 frames a second.
    double refresh = 0;
    double frame_cost = 0;                                      // seconds each present() moves the clock on
    double event_at = std::numeric_limits<double>::infinity();  // when an event arrives: it ends a wait
    // The length of each wait the loop asked for, in order; an endless one is recorded as
    // infinity.
    std::vector<double> waits;
    bool audio = false;  // a device to open
    // Only grows here; a test sets it to 0 to play a device that has used up its sound.
    int queued_audio = 0;

    bool open(const engine::WindowConfig&) override { return true; }
    void poll(std::vector<BackendEvent>& out) override {
        if (polls < static_cast<int>(frames.size())) out = frames[polls];
        ++polls;
        // The event that ended a wait is taken by this poll, so it must not cut the next wait
        // short as well.
        if (ticks >= event_at) event_at = std::numeric_limits<double>::infinity();
    }
    void present() override {
        ++presents;
        ticks += frame_cost;
    }
    bool vsync() const override { return vsync_on; }
    double refresh_rate() const override { return refresh; }
    void wait(double seconds) override {
        waits.push_back(seconds);
        // Ends at the asked time or at the event, whichever comes first: from 2 s, an endless wait
        // with an event at 5 s ends at 5. The inner max() keeps an overdue event from turning the
        // clock back.
        ticks = std::min(ticks + seconds, std::max(ticks, event_at));
    }
    bool open_audio(int, int) override { return audio; }
    int queued_audio_frames() const override { return queued_audio; }
    void queue_audio(const float*, int frames) override { queued_audio += frames; }
    int drawable_width() const override { return width; }
    int drawable_height() const override { return height; }
    double ticks_seconds() const override { return ticks; }
    std::string clipboard_text() const override { return {}; }
    void set_clipboard_text(const std::string&) override {}
    void set_text_input(bool on) override { text_input = on; }
};

// Keeps the pointer events it receives, with positions in its own coordinates, and ignores other
// input.
struct Target : engine::Control {
    std::vector<PointerEvent> got;
    void gui_input(const engine::InputEvent& e) override {
        if (auto* p = std::get_if<PointerEvent>(&e)) got.push_back(*p);
    }
};

struct Harness {
    // Owned by `app`; this pointer is for scripting the backend and stays valid as long as the
    // harness lives. It must be declared before `app`, whose initialiser reads it.
    FakeBackend* backend;
    MainLoop app;
    explicit Harness(int w = 540, int h = 960, MainLoop::Clock clock = MainLoop::Clock::Fixed)
        : backend(new FakeBackend), app(std::unique_ptr<engine::Backend>(backend)) {
        // Set before open(), so that the loop starts out with this window size.
        backend->width = w;
        backend->height = h;
        EXPECT_TRUE(app.open({.window = {}, .canvas_size = {540, 960}, .clock = clock, .render = false, .clear = {}}));
    }
};

// Something on screen that changes every frame: the loop paces its frames, never rests.
struct Moving : engine::Node2D {
    Moving() { set_process(true); }
    void process(double) override { queue_redraw(); }
};

PointerEvent press_at(Vec2 px) {
    return {.type = PointerEvent::Type::Press, .position = px, .relative = {}, .pointer = 0};
}

TEST(AppTest, TheCanvasFitsTheWindowAndExtendsAlongTheLongerSide) {
    struct Case {
        int w, h;
        float scale;
        Vec2 visible;
    };
    // The scale is the smaller of width / 540 and height / 960, and the visible size is the window
    // divided by it. For 270x960 that is min(0.5, 1) = 0.5, which shows 540x1920 units.
    const Case cases[] = {
        {540, 960, 1, {540, 960}},     {1080, 1920, 2, {540, 960}},
        {1080, 960, 1, {1080, 960}},  // wide window: more width
        {540, 1200, 1, {540, 1200}},  // tall phone: more height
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
    // This window has two pixels to a unit, so the press at pixel 300 is at 150 on the canvas, 50
    // into a target that starts at 100.
    h.backend->frames = {{engine::InputEvent{press_at({300, 300})}}};
    h.app.step();
    ASSERT_EQ(target.got.size(), 1u);
    EXPECT_EQ(target.got[0].position, (Vec2{50, 50}));  // (150, 150) canvas, local to the target
}

TEST(AppTest, AResizeChangesTheVisibleSizeAndSignalsIt) {
    Harness h;
    int changes = 0;
    h.app.tree().size_changed.connect([&] { ++changes; });
    // The first event changes the size, the second repeats it and signals nothing, and the third,
    // an empty window, is ignored and leaves the last size in place.
    h.backend->frames = {
        {engine::ResizeEvent{1080, 960}}, {engine::ResizeEvent{1080, 960}}, {engine::ResizeEvent{0, 0}}};
    h.app.run_frames(3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(h.app.tree().visible_size(), (Vec2{1080, 960}));
}

TEST(AppTest, TheFixedClockStepsASixtiethOfASecond) {
    Harness h;
    h.backend->ticks = 50;  // ignored
    h.app.run_frames(90);
    EXPECT_EQ(h.app.tree().frame_count(), 90);
    // 90 steps of 1/60 s make 1.5 s, whatever the backend's clock says.
    EXPECT_NEAR(h.app.tree().time(), 1.5, 1e-9);
    EXPECT_EQ(h.backend->presents, 1);  // an empty tree shows the same in every later frame
}

TEST(AppTest, TheRealClockFollowsTheBackendAndCapsStalls) {
    Harness h(540, 960, MainLoop::Clock::Real);
    h.backend->ticks = 0.1;
    h.app.step();
    h.backend->ticks = 10;  // a long stall
    h.app.step();
    h.backend->ticks = 9;  // a clock that went back
    h.app.step();
    // The three steps add 0.1 s, then MAX_STEP in place of 9.9 s, then nothing, since time in the
    // tree does not run backwards.
    EXPECT_NEAR(h.app.tree().time(), 0.1 + MainLoop::MAX_STEP, 1e-9);
}

TEST(AppTest, AQuitEventEndsRun) {
    Harness h;
    // Five polls without events, then the quit: the poll that brings it runs no frame, so five are
    // counted.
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
    // The wait is what remains of the refresh period after the frame's 4 ms: 1/60 s - 4 ms without
    // a known rate, 10 ms - 4 ms at 100 Hz. With vsync the swap already blocks, so the loop must
    // not wait on top of it.
    const Case cases[] = {
        {false, 0, 1.0 / 60 - 0.004},
        {false, 100, 0.006},
        {true, 60, 0},
    };
    for (const Case& c : cases) {
        Harness h(540, 960, MainLoop::Clock::Real);
        h.app.tree().root().add_child(std::make_unique<Moving>());
        h.backend->vsync_on = c.vsync;
        h.backend->refresh = c.refresh;
        h.backend->frame_cost = 0.004;
        h.backend->frames.resize(4);
        h.backend->frames.push_back({engine::QuitEvent{}});
        h.app.run();
        ASSERT_EQ(h.app.tree().frame_count(), 4);
        if (c.wait == 0) {
            // A 0 in the table means that no wait is asked for at all, not a wait of no length.
            EXPECT_TRUE(h.backend->waits.empty());
            continue;
        }
        ASSERT_EQ(h.backend->waits.size(), 4u);
        for (double w : h.backend->waits) EXPECT_NEAR(w, c.wait, 1e-9) << c.refresh;
    }
}

TEST(AppTest, RunStartsTheClockAtItsFirstFrameNotAtOpen) {
    Harness h(540, 960, MainLoop::Clock::Real);
    h.app.tree().root().add_child(std::make_unique<Moving>());
    h.backend->ticks = 0.2;  // the first screen took this long to build after open()
    h.backend->frame_cost = 0.004;
    h.backend->frames = {{}, {}, {engine::QuitEvent{}}};
    // The first frame takes 4 ms to present and the loop waits out the rest of 1/60 s, so the
    // second steps by exactly one period. The 0.2 s before run() must not show up in the tree's
    // time.
    h.app.run();
    ASSERT_EQ(h.app.tree().frame_count(), 2);
    EXPECT_NEAR(h.app.tree().time(), 1.0 / 60, 1e-9);  // the first frame at 0, the second one period on
}

TEST(AppTest, SteppedFramesAreNeverPaced) {
    Harness h;
    h.app.run_frames(30);
    h.app.step();
    // Only run() waits between frames; run_frames() and step() go on at once, even where nothing
    // changes.
    EXPECT_TRUE(h.backend->waits.empty());
}

// A button as widgets will build it: pressed when released over itself.
struct PressButton : engine::Control {
    engine::Signal<> pressed;
    void gui_input(const engine::InputEvent& e) override {
        auto* p = std::get_if<PointerEvent>(&e);
        // A release outside the button, after a press inside it, emits nothing.
        if (p && p->type == PointerEvent::Type::Release && has_point(p->position)) pressed.emit();
    }
};

TEST(AppTest, ASteppedLoopOverAStillScreenPresentsOnlyItsFirstFrame) {
    Harness h;
    auto& target = h.app.tree().root().add_child(std::make_unique<Target>());
    target.set_size({100, 100});
    h.app.step();
    EXPECT_EQ(h.backend->presents, 1);
    h.app.run_frames(60);
    EXPECT_EQ(h.backend->presents, 1);
    EXPECT_EQ(h.app.tree().frame_count(), 61);  // the frames still ran
}

TEST(AppTest, EachChangeIsPresentedInTheFramesItShowsAndNoOthers) {
    struct Case {
        const char* what;
        std::function<void(Harness&, engine::Label&)> change;  // before a frame
        int presents;                                          // over the next 30 frames
    };
    // At 60 steps a second a 0.25 s tween changes the picture in 15 frames. Setting the text it
    // already has, or a timer without a visible effect, must cause no present.
    const Case cases[] = {
        {"a 0.25 s tween",
         [](Harness&, engine::Label& l) {
             l.create_tween().tween_property(l, &engine::Label::set_position, Vec2{}, Vec2{100, 0}, 0.25);
         },
         15},
        {"an input event",
         [](Harness& h, engine::Label&) {
             h.backend->frames.push_back({engine::InputEvent{press_at({5, 5})}});
         },
         1},
        {"a resize",
         [](Harness& h, engine::Label&) {
             h.backend->frames.push_back({engine::ResizeEvent{1080, 1920}});
         },
         1},
        {"an uncovered window",
         [](Harness& h, engine::Label&) { h.backend->frames.push_back({engine::ExposeEvent{}}); }, 1},
        {"a new text", [](Harness&, engine::Label& l) { l.set_text("B"); }, 1},
        {"the same text", [](Harness&, engine::Label& l) { l.set_text("A"); }, 0},
        {"a timer that changes nothing", [](Harness& h, engine::Label&) { h.app.tree().create_timer(0.1); }, 0},
    };
    for (const Case& c : cases) {
        Harness h;
        auto& label = h.app.tree().root().add_child(std::make_unique<engine::Label>("A"));
        // Gets the label's first picture presented and out of the way, so that only the change is
        // counted below.
        h.app.run_frames(2);
        // Polls read the script by index and two have gone by. Without padding it to that length,
        // an event pushed now would land at an index already passed and never be delivered.
        h.backend->frames.resize(size_t(h.backend->polls));  // events from the next poll on
        const int before = h.backend->presents;
        c.change(h, label);
        h.app.run_frames(30);
        EXPECT_EQ(h.backend->presents - before, c.presents) << c.what;
    }
}

TEST(AppTest, AtRestTheLoopWaitsForItsNextTimerAndStillHandlesTimersAndInput) {
    Harness h(540, 960, MainLoop::Clock::Real);
    auto& target = h.app.tree().root().add_child(std::make_unique<Target>());
    target.set_size({100, 100});
    // Stays at -1 if the timer never fires, which no valid time could match.
    double fired_at = -1;
    h.app.tree().create_timer(2).timeout.connect([&] { fired_at = h.app.tree().time(); });
    // Four polls: the first frame at 0 s, the timer's at 2 s, the press's at 5 s and the quit,
    // which runs no frame. The three waits lie between them.
    h.backend->frames = {{}, {}, {engine::InputEvent{press_at({50, 50})}}, {engine::QuitEvent{}}};
    h.backend->event_at = 5;  // the press, 3 s into the rest after the timer
    h.app.run();
    // Drawn once, resting until the timer (fired on time, nothing drawn), then until the press.
    ASSERT_EQ(h.backend->waits.size(), 3u);
    EXPECT_NEAR(h.backend->waits[0], 2, 1e-9);
    // With no timer left, nothing but an event can end the rest.
    EXPECT_EQ(h.backend->waits[1], std::numeric_limits<double>::infinity());
    EXPECT_NEAR(fired_at, 2, 1e-9);
    EXPECT_EQ(target.got.size(), 1u);
    EXPECT_EQ(h.backend->presents, 2);  // the first frame, and the press's
    EXPECT_NEAR(h.app.tree().time(), 5, 1e-9);
}

TEST(AppTest, AQuitAskedForInAFrameEndsRunWithoutWaitingForTheNext) {
    Harness h(540, 960, MainLoop::Clock::Real);
    // The script holds no quit event, so run() returns only because the callback asks for it.
    h.app.tree().create_timer(1).timeout.connect([&] { h.app.quit(); });
    h.app.run();
    ASSERT_EQ(h.backend->waits.size(), 1u);  // the rest until the timer, no rest after it
    EXPECT_NEAR(h.backend->waits[0], 1, 1e-9);
}

TEST(AppTest, AnEventEndingARestLandsOnATreeThatCaughtUpWithTheRest) {
    Harness h(540, 960, MainLoop::Clock::Real);
    auto& button = h.app.tree().root().add_child(std::make_unique<PressButton>());
    button.set_size({100, 100});
    int fired = 0;
    h.app.tree().create_timer(2).timeout.connect([&] { ++fired; });
    h.app.tree().create_timer(3).timeout.connect([&] { ++fired; });
    int fired_before_press = -1;
    button.pressed.connect([&] {
        fired_before_press = fired;
        // Goes to y = 100 in 1 s, so if the half second of rest before the click were counted into
        // it, y would be 50 after this frame.
        button.create_tween().tween_property(button, &PressButton::set_position, Vec2{}, Vec2{0, 100}, 1.0);
    });
    auto click = [](PointerEvent::Type type) -> BackendEvent {
        return engine::InputEvent{PointerEvent{.type = type, .position = {50, 50}, .relative = {}, .pointer = 0}};
    };
    // The first rest ends with the timer at 2 s. The second would last until the timer at 3 s, but
    // the click cuts it off at 2.5 s, with one timer fired and one still to come.
    h.backend->frames = {
        {}, {}, {click(PointerEvent::Type::Press), click(PointerEvent::Type::Release)}, {engine::QuitEvent{}}};
    h.backend->event_at = 2.5;  // the click, half way through the rest between the timers
    h.app.run();
    EXPECT_EQ(fired_before_press, 1);   // the rest's time passed before the click
    EXPECT_EQ(button.position().y, 0);  // its tween starts at the click, not half a second in
    EXPECT_NEAR(h.app.tree().time(), 2.5, 1e-9);
}

TEST(AppTest, WhileSoundPlaysARestingLoopWakesToFeedTheDevice) {
    bool sounding = true;
    // Fills the block with silence, CHANNELS samples for each frame, and returns whether there is
    // more to come; flipping `sounding` ends the sound.
    engine::AudioOut::set_source([&](float* out, int frames) {
        std::fill(out, out + frames * engine::AudioOut::CHANNELS, 0.f);
        return sounding;
    });
    {
        FakeBackend* backend = new FakeBackend;
        // Set before open(), which is where the device is opened; the harness opens in its
        // constructor, too early for this.
        backend->audio = true;
        MainLoop app{std::unique_ptr<engine::Backend>(backend)};
        ASSERT_TRUE(app.open({.window = {}, .clock = MainLoop::Clock::Real, .render = false}));
        app.step();
        EXPECT_GT(backend->queued_audio, 0);
        // Nothing in the tree moves, so the sound is the only reason to wake: the device's queue
        // must be refilled before it runs dry.
        EXPECT_EQ(app.next_frame_in(), MainLoop::AUDIO_WAKE);
        sounding = false;
        // Plays a device that has run out. With the source finished too, nothing needs feeding and
        // the rest has no end.
        backend->queued_audio = 0;
        app.step();
        EXPECT_EQ(app.next_frame_in(), std::numeric_limits<double>::infinity());
    }
    // The source refers to the local `sounding`, so it must be taken out before this function
    // returns. The loop that called it is already gone with the inner block.
    engine::AudioOut::set_source(nullptr);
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
    // The loop follows the focus as part of a frame, so the backend is looked at only after a
    // step.
    h.app.step();
    EXPECT_TRUE(h.backend->text_input);
    button.grab_focus();  // focused, but takes no text: no on-screen keyboard
    h.app.step();
    EXPECT_FALSE(h.backend->text_input);
    // Focus taken and given up between two frames leaves nothing focused when the loop looks, so
    // text input stays off.
    field.grab_focus();
    field.release_focus();
    h.app.step();
    EXPECT_FALSE(h.backend->text_input);
}

// A popup that waits for its button, fades out and reports `closed`.
struct FadePopup : engine::Control {
    engine::Signal<> closed;
    PressButton* button = nullptr;
    void ready() override {
        set_size({540, 960});
        button = &add_child(std::make_unique<PressButton>());
        button->set_position({200, 400});
        button->set_size({140, 60});
        // Comes last, because run() awaits a signal of the button made above.
        run();
    }
    engine::Task<> run() {
        // The popup may be freed while the fade is awaited. The reference then tests false, and
        // the coroutine ends without touching the `closed` of an object that is gone.
        engine::Ref<FadePopup> self{this};
        co_await button->pressed;
        auto& fade = create_tween();
        // Only alpha changes, from 1 to 0; half a second is 30 steps of the fixed clock.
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
        // Freeing is put off rather than done at once, because this handler is called from the
        // popup's own coroutine, which is still inside emit().
        ref->queue_free();  // the owner frees it
    });
    auto click = [](Vec2 px, PointerEvent::Type type) -> BackendEvent {
        return engine::InputEvent{PointerEvent{.type = type, .position = px, .relative = {}, .pointer = 0}};
    };
    // Halved to canvas units, the first click is at (150, 150), off the button, which covers 200
    // to 340 across and 400 to 460 down. The later press at (250, 425) and the release at (260,
    // 430) are both on it.
    h.backend->frames = {{},
                         {click({300, 300}, PointerEvent::Type::Press),  // outside the button
                          click({300, 300}, PointerEvent::Type::Release)},
                         {click({500, 850}, PointerEvent::Type::Press)},
                         {click({520, 860}, PointerEvent::Type::Release)}};  // frame 4
    // Up to here there has been a click outside and a press without its release, neither of which
    // may start the fade.
    h.app.run_frames(3);
    EXPECT_EQ(popup.modulate(), engine::Color{});
    h.app.run_frames(20);
    ASSERT_TRUE(ref.alive());
    // 23 frames in, the fade is under way: the popup is already fainter but must still be alive.
    EXPECT_LT(popup.modulate().a, 1.f);
    h.app.run_frames(20);
    // The release comes with the fourth frame, and 30 frames of fade lead to 34. The 43 frames run
    // by now leave enough for the freeing to have taken place.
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
    ASSERT_TRUE(app.open(
        {.window =
             {.title = "test", .width = 270, .height = 480, .resizable = false, .offscreen = true, .vsync = false},
         .canvas_size = {540, 960},
         .clock = MainLoop::Clock::Fixed,
         .render = true,
         .clear = {0, 0, 0, 1}}));
    engine::Node& root = app.tree().root();
    // Positions are relative to the parent. The colour is set before the first frame is drawn, so
    // no redraw has to be asked for.
    auto add = [](engine::Node& parent, Vec2 pos, Vec2 size, engine::Color color) -> Swatch& {
        auto& s = parent.add_child(std::make_unique<Swatch>());
        s.set_position(pos);
        s.set_size(size);
        s.color = color;
        return s;
    };
    // A red panel whose modulate halves its children's green.
    Swatch& panel = add(root, {0, 0}, {540, 480}, {1, 0, 0, 1});
    // Multiplies into the panel and its children alike. The panel has no green to lose and stays
    // pure red, while the child's green drops from 1 to 0.5.
    panel.set_modulate({1, 0.5f, 1, 1});
    panel.set_self_modulate({1, 1, 1, 1});
    add(panel, {100, 100}, {100, 100}, {0, 1, 0, 1});  // dim green
    // A clip that cuts a blue child to its left half.
    Swatch& clipper = add(root, {0, 480}, {270, 480}, {0, 0, 0, 0});
    // Given in the clipper's own coordinates. The child spans 200 to 340, of which the part up to
    // 270 remains; the probes at 230 and 300 lie on either side of the cut.
    clipper.set_clip_children(engine::Rect2{{}, {270, 480}});
    add(clipper, {200, 100}, {140, 100}, {0, 0, 1, 1});
    // A dark grey brightened twice over by its modulate; its self-modulate tints only it.
    Swatch& grey = add(root, {300, 100}, {100, 100}, {0.25f, 0.25f, 0.25f, 1});
    // 0.25 times 2 gives 0.5, read back as about 128. The self-modulate then takes the green out
    // of this square but not out of its child.
    grey.set_modulate({2, 2, 2, 1});
    grey.set_self_modulate({1, 0, 1, 1});
    add(grey, {0, 150}, {100, 100}, {0.25f, 0.25f, 0.25f, 1});
    // A material paints its item yellow, and only its item: the child draws as usual.
    engine::Material yellow(engine::Shader::create("void main() { gl_FragColor = vec4(1.0, 1.0, 0.0, 1.0); }"));
    ASSERT_TRUE(yellow.is_usable());
    // Parent and child are both black, so yellow can only come from the material.
    Swatch& shaded = add(root, {400, 300}, {100, 100}, {0, 0, 0, 1});
    shaded.set_material(&yellow);
    add(shaded, {0, 100}, {100, 50}, {0, 0, 0, 1});
    // Hidden: never drawn.
    add(root, {0, 0}, {540, 960}, {1, 1, 1, 1}).hide();

    // The hidden swatch was added last and covers the canvas in white: were it drawn, it would lie
    // over the other swatches and the probes below would fail.
    app.step();
    engine::Image shot = app.renderer()->capture_framebuffer(270, 480);
    std::filesystem::create_directories(SCREENSHOT_DIR);
    // Saved ahead of the checks, so that the picture is there to look at when one of them fails.
    shot.save_png(std::string(SCREENSHOT_DIR) + "/engine_core_tree.png");

    // The window has half the canvas size, so canvas (150, 150) is pixel (75, 75).
    auto at = [&](Vec2 canvas) { return shot.pixel(static_cast<int>(canvas.x / 2), static_cast<int>(canvas.y / 2)); };
    EXPECT_EQ(at({20, 20}), (engine::Rgba8{255, 0, 0, 255}));
    engine::Rgba8 green = at({150, 150});
    EXPECT_EQ(green.r, 0);
    // Half intensity is 127.5 of 255, which may be rounded either way on reading back; hence the
    // tolerance.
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

TEST(AppTest, AFrameNotRedrawnLeavesTheLastDrawnPictureForReadBack) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driver_allocations;  // as above
#endif
    auto counting = std::make_unique<CountingBackend>(engine::make_sdl_backend());
    // Taken before the move: from then on the loop owns the backend, and this reference still
    // reads its counter.
    CountingBackend& backend = *counting;
    MainLoop app(std::move(counting));
    ASSERT_TRUE(app.open(
        {.window =
             {.title = "test", .width = 270, .height = 480, .resizable = false, .offscreen = true, .vsync = false},
         .clock = MainLoop::Clock::Fixed,
         .audio = false}));
    auto& swatch = app.tree().root().add_child(std::make_unique<Swatch>());
    swatch.set_size({540, 960});
    swatch.color = {1, 0, 0, 1};
    auto shot = [&] { return app.renderer()->capture_framebuffer(270, 480); };
    app.step();
    const engine::Image drawn = shot();
    // Nothing changes in these frames, so none is presented, and the read-back below must find the
    // picture of the first one.
    app.run_frames(3);
    EXPECT_EQ(backend.presents, 1);
    const engine::Image kept = shot();
    ASSERT_EQ(kept.width(), drawn.width());
    // Four bytes a pixel, compared exactly: the kept picture may not differ in any channel.
    EXPECT_EQ(std::memcmp(kept.data(), drawn.data(), size_t(drawn.width()) * size_t(drawn.height()) * 4), 0);
    EXPECT_EQ(kept.pixel(135, 240), (engine::Rgba8{255, 0, 0, 255}));

    swatch.color = {0, 0, 1, 1};  // a field draw() reads: the item says it changed
    swatch.queue_redraw();
    app.step();
    EXPECT_EQ(backend.presents, 2);
    EXPECT_EQ(shot().pixel(135, 240), (engine::Rgba8{0, 0, 255, 255}));
}

TEST(AppTest, APictureChangingAloneIsRedrawnInItsPartAsAWholeFrameWouldShowIt) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driver_allocations;  // as above
#endif
    MainLoop app(engine::make_sdl_backend());
    ASSERT_TRUE(app.open(
        {.window =
             {.title = "test", .width = 270, .height = 480, .resizable = false, .offscreen = true, .vsync = false},
         .clock = MainLoop::Clock::Fixed,
         .audio = false}));
    // Drawing only a part relies on the rest of the last frame still being there after a present.
    ASSERT_TRUE(app.backend().keeps_frame());
    // Covers the whole canvas, so the places the picture moves away from have to be painted with
    // the ground again.
    auto& ground = app.tree().root().add_child(std::make_unique<Swatch>());
    ground.set_size({540, 960});
    ground.color = {0.2f, 0.5f, 0.3f, 1};
    // Squares of 4 by 4 texels, every other one partly transparent. Blending would show up a part
    // drawn over its old contents without the ground beneath being renewed.
    engine::Image checker(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            checker.set_pixel(x, y,
                              (x / 4 + y / 4) % 2 ? engine::Rgba8{250, 220, 40, 255} : engine::Rgba8{40, 60, 200, 200});
    auto& picture =
        app.tree().root().add_child(std::make_unique<engine::TextureRect>(engine::Texture::from_image(checker)));
    // At half scale these odd numbers fall between pixels (50.5 and 151.5), so the edges of the
    // redrawn part do not line up with the pixel grid.
    picture.set_position({101, 303});
    picture.set_size({120, 90});
    // The middle of the picture, so scaling and rotating push it out on all sides.
    picture.set_pivot_offset({60, 45});
    app.step();
    // The changes add up: by the last one the picture is faded, enlarged, moved and rotated
    // together.
    const std::function<void()> changes[] = {
        [&] {
            picture.set_modulate({1, 1, 1, 0.6f});
        },
        [&] {
            picture.set_scale({1.13f, 1.13f});
        },
        [&] {
            picture.set_position({140.5f, 290.25f});
        },
        [&] { picture.set_rotation(0.3f); },
    };
    auto shot = [&] { return app.renderer()->capture_framebuffer(270, 480); };
    int step = 0;
    for (const auto& change : changes) {
        change();
        // Shows that the tree knows a limited area to redraw. If it asked for the whole frame, the
        // comparison below would set two whole frames against each other and prove nothing.
        ASSERT_TRUE(app.tree().redraw_area()) << step;
        app.step();
        const engine::Image part = shot();
        // Asks for the whole frame with nothing else changed, to give the picture that the partial
        // drawing must match byte for byte.
        app.tree().queue_redraw();
        app.step();
        const engine::Image whole = shot();
        EXPECT_EQ(std::memcmp(part.data(), whole.data(), size_t(whole.width()) * size_t(whole.height()) * 4), 0)
            << step;
        ++step;
    }
    std::filesystem::create_directories(SCREENSHOT_DIR);
    shot().save_png(std::string(SCREENSHOT_DIR) + "/engine_core_partial_frame.png");
}

TEST(AppTest, AWindowFittedToAnUnknownScreenOpensAtTheCanvasSizeUnpacedBySwaps) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driver_allocations;  // as above
#endif
    MainLoop app(engine::make_sdl_backend());
    // Off-screen there is no screen to fit the window to, so the size falls back to the default
    // canvas, one pixel to a unit.
    ASSERT_TRUE(app.open({.window = {.title = "test", .fit_screen = true, .offscreen = true}, .audio = false}));
    EXPECT_EQ(app.backend().drawable_width(), 540);
    EXPECT_EQ(app.backend().drawable_height(), 960);
    EXPECT_FLOAT_EQ(app.scale(), 1);
    EXPECT_FALSE(app.backend().vsync());  // off-screen: the frame loop paces itself
}

}  // namespace
