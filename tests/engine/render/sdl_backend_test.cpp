// The SDL backend on the off-screen driver: window and context, and SDL events turned
// into engine events (pushed into SDL's queue as the platform would deliver them). And in a
// window on a private X server: a resting wait ends when the X server sends something.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/platform/sdl_backend.h"
#include "tests/support/x_server_process.h"

namespace engine {
namespace {

// Every test gets a fresh backend and window. The assertion in SetUp matters: googletest skips the
// test body when it fails, so no test runs on a backend that did not open.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(backend->open({.offscreen = true, .vsync = false})); }

    std::vector<BackendEvent> push_and_poll(std::initializer_list<SDL_Event> events) {
        // The loop copies each event because SDL_PushEvent takes a non-const pointer and the
        // list's elements are const. SDL copies it again into its queue, so the local may go.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        std::vector<BackendEvent> out;
        backend->poll(out);
        return out;
    }

    // Unwraps two variants; std::get throws, and so fails the test, if the event is of another
    // kind. The reference points into the caller's vector and is good only as long as that lives.
    static const PointerEvent& pointer(const BackendEvent& e) {
        return std::get<PointerEvent>(std::get<InputEvent>(e));
    }

    std::unique_ptr<Backend> backend = make_sdl_backend();
};

SDL_Event mouse_button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// xrel and yrel stay zero, so the relative movement that the tests expect has to come from the
// difference between positions.
SDL_Event mouse_motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode code, Uint16 mod, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most the size of the event's fixed buffer and always ends it with a zero; longer
    // text would be cut.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

// SetUp names no size, so 540 x 960 is what the backend chooses by default.
TEST_F(SdlBackendTest, OpensAPortraitWindowWithAGlEsContext) {
    EXPECT_EQ(backend->drawable_width(), 540);
    EXPECT_EQ(backend->drawable_height(), 960);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_ES);
    double t0 = backend->ticks_seconds();
    EXPECT_GE(t0, 0);
    // Equal readings are allowed, as both calls may fall on the same clock tick; only going
    // backwards fails.
    EXPECT_GE(backend->ticks_seconds(), t0);
}

TEST_F(SdlBackendTest, MouseIsPointerZeroAndMovesWithoutAButtonAsButtonZero) {
    auto events = push_and_poll({mouse_motion(5, 5), mouse_button(SDL_MOUSEBUTTONDOWN, 10, 20), mouse_motion(15, 26),
                                 mouse_button(SDL_MOUSEBUTTONUP, 15, 26), mouse_motion(30, 30),
                                 mouse_button(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)});
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(pointer(events[0]).type, PointerEvent::Type::Drag);
    EXPECT_EQ(pointer(events[0]).button, 0) << "a hover move";
    EXPECT_EQ(pointer(events[1]).type, PointerEvent::Type::Press);
    EXPECT_EQ(pointer(events[1]).position, (Vec2{10, 20}));
    EXPECT_EQ(pointer(events[1]).pointer, 0);
    EXPECT_EQ(pointer(events[2]).type, PointerEvent::Type::Drag);
    // Between press and release a move carries the held button, 1 for the left one. Its relative
    // part is (15, 26) - (10, 20) = (5, 6).
    EXPECT_EQ(pointer(events[2]).button, 1);
    EXPECT_EQ(pointer(events[2]).relative, (Vec2{5, 6}));
    EXPECT_EQ(pointer(events[3]).type, PointerEvent::Type::Release);
    EXPECT_EQ(pointer(events[4]).button, 0);
    EXPECT_EQ(pointer(events[5]).button, 3);
}

// A wheel event has no position set here, so the backend must remember the one from the last
// motion, (40, 50). Each notch becomes a press and a release: one move and three notches make 1 +
// 3 * 2 = 7 events.
TEST_F(SdlBackendTest, WheelNotchesAreButtonsFourToSevenWhereTheMouseIs) {
    auto wheel = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.x = x;
        e.wheel.y = y;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        return e;
    };
    auto events = push_and_poll({mouse_motion(40, 50), wheel(0, 1), wheel(0, -1), wheel(1, 0)});
    ASSERT_EQ(events.size(), 7u);
    const int expected[] = {4, 4, 5, 5, 7, 7};
    // Index 0 is the mouse move. After it, odd indices are presses and even ones releases, and
    // expected[] is shifted by one to match.
    for (size_t i = 1; i < events.size(); ++i) {
        EXPECT_EQ(pointer(events[i]).button, expected[i - 1]);
        EXPECT_EQ(pointer(events[i]).type, i % 2 ? PointerEvent::Type::Press : PointerEvent::Type::Release);
        EXPECT_EQ(pointer(events[i]).position, (Vec2{40, 50}));
    }
}

TEST_F(SdlBackendTest, TouchesAreNumberedPointersInPixels) {
    // SDL's finger ids are arbitrary numbers, so the backend maps each to a small slot counted
    // from 1, as 0 belongs to the mouse: 77 becomes 1 and 91 becomes 2.
    auto events = push_and_poll({finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 91, 0.1f, 0.1f),
                                 finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f), finger(SDL_FINGERUP, 77, 0.5f, 0.5f),
                                 finger(SDL_FINGERMOTION, 1234, 0.5f, 0.5f)});  // unknown finger: dropped
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(pointer(events[0]).pointer, 1);
    // Fractions are scaled by the window size: 0.5 * 540 = 270 and 0.25 * 960 = 240. The later
    // move from 0.25 to 0.5 is then 240 pixels down.
    EXPECT_EQ(pointer(events[0]).position, (Vec2{270, 240}));
    EXPECT_EQ(pointer(events[1]).pointer, 2);
    EXPECT_EQ(pointer(events[2]).type, PointerEvent::Type::Drag);
    EXPECT_EQ(pointer(events[2]).relative, (Vec2{0, 240}));
    EXPECT_EQ(pointer(events[3]).type, PointerEvent::Type::Release);
    EXPECT_EQ(pointer(events[3]).pointer, 1);
    // The freed slot is reused by the next finger.
    auto next = push_and_poll({finger(SDL_FINGERDOWN, 5, 0, 0)});
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(pointer(next[0]).pointer, 1);
}

TEST_F(SdlBackendTest, KeysAndModifiers) {
    auto events = push_and_poll({key(SDLK_c, KMOD_LCTRL), key(SDLK_LEFT, KMOD_LSHIFT), key(SDLK_F5, 0, false)});
    ASSERT_EQ(events.size(), 3u);
    auto k = [&](size_t i) { return std::get<KeyEvent>(std::get<InputEvent>(events[i])); };
    EXPECT_EQ(k(0).key, Key::C);
    EXPECT_TRUE(k(0).ctrl);
    EXPECT_FALSE(k(0).shift);
    EXPECT_EQ(k(1).key, Key::Left);
    EXPECT_TRUE(k(1).shift);
    // A key without a name of its own still arrives, as Other, instead of being dropped.
    EXPECT_EQ(k(2).key, Key::Other);
    EXPECT_FALSE(k(2).pressed);
}

TEST_F(SdlBackendTest, TextFlowsOnlyWhileTextInputIsOn) {
    // Text input is off after opening, so this text must be swallowed although it is already in
    // SDL's queue.
    EXPECT_TRUE(push_and_poll({text("a")}).empty());
    backend->set_text_input(true);
    // The letter takes two bytes in UTF-8, so this also shows that text is passed on as a string
    // and not byte by byte.
    auto events = push_and_poll({text("é")});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<TextEvent>(std::get<InputEvent>(events[0])).text, "é");
    backend->set_text_input(false);
    EXPECT_TRUE(push_and_poll({text("b")}).empty());
}

TEST_F(SdlBackendTest, QuitAndResize) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The backend does not hand out its window, so the test reaches it through the current GL
    // context. SDL queues the size events itself, ahead of the quit pushed below.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 600, 800);
    auto events = push_and_poll({quit});
    bool has_quit = false;
    // How many resize events SDL sends is left open: each one must carry the new size, and the
    // quit must be among the rest.
    for (const auto& e : events) {
        has_quit |= std::holds_alternative<QuitEvent>(e);
        if (auto* resize = std::get_if<ResizeEvent>(&e)) {
            EXPECT_EQ(resize->width, 600);
            EXPECT_EQ(resize->height, 800);
        }
    }
    EXPECT_TRUE(has_quit);
    EXPECT_EQ(backend->drawable_width(), 600);
}

TEST_F(SdlBackendTest, ClipboardRoundTrip) {
    backend->set_clipboard_text("fish 123");
    EXPECT_EQ(backend->clipboard_text(), "fish 123");
}

// The frame loop rests in wait() for as long as nothing moves; whatever the X server sends
// (here the window manager's close, arriving as a frame is presented) ends the rest, and the
// next poll has it.
TEST(SdlBackendWindowTest, AWaitInAWindowEndsWhenTheXServerSendsAnEvent) {
#if defined(__SANITIZE_ADDRESS__)
    // Leak checking ignores what is allocated while this object lives, so it comes before the
    // window is opened and stays until the test ends.
    __lsan::ScopedDisabler driver_allocations;  // the GL driver's own blocks
#endif
    // Declared before the backend and therefore destroyed after it: the window closes while its
    // server is still running. A machine that cannot start one skips the test.
    XServerProcess x;
    if (!x.start()) GTEST_SKIP() << x.why_not();
    // SDL reads these variables when its video part starts, so they must be set before open(). A
    // driver forced by name or a Wayland session would lead the window away from the private
    // server.
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    std::unique_ptr<Backend> backend = make_sdl_backend();
    ASSERT_TRUE(backend->open({.title = "resting", .width = 200, .height = 300, .vsync = false}));
    const Window window = x.find_window("resting", 30);
    ASSERT_NE(window, 0u);
    std::vector<BackendEvent> events;
    // Left in the queue, these events could end the wait at once, and the test would pass without
    // the close ever waking it.
    backend->poll(events);  // the window's own start-up events

    constexpr double LONG_REST = 60;  // seconds: far longer than the close takes to arrive
    x.close(window);
    backend->present();  // the swap's own talk with the X server may read the close off the socket
    const double before = backend->ticks_seconds();
    // The close may already have been read off the socket and be waiting in the client's queue, so
    // watching the socket alone would sleep through the full rest.
    backend->wait(LONG_REST);
    // Half a minute leaves ample room for a slow machine, yet a wait that ran its whole 60 seconds
    // still fails.
    EXPECT_LT(backend->ticks_seconds() - before, LONG_REST / 2);
    events.clear();
    backend->poll(events);
    // Other window events may come with the close, so the quit is looked for anywhere in the list.
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const BackendEvent& e) { return std::holds_alternative<QuitEvent>(e); }));
}

}  // namespace
}  // namespace engine
