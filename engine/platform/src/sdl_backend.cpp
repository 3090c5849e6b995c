// The desktop backend: SDL2 window, GL ES 2 context through EGL, SDL events turned into
// engine events. Mouse and touch become one pointer stream in drawable pixels.

#include <EGL/egl.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "engine/platform/sdl_backend.h"
#include "engine/base/log.h"
#include "engine/core/window_fit.h"
#include "engine/platform/src/x11_window_watch.h"

namespace engine {

namespace {

constexpr int MAX_FINGERS = 10;
constexpr int MAX_WAIT_MS = 1 << 30;               // longer waits last until an event
constexpr uint64_t OFFSCREEN_WAIT_SLICE_MS = 100;  // how soon an off-screen wait sees a quit
constexpr float BASE_DPI = 96;                     // a display at scale 1

Key key_of(SDL_Keycode code) {
    switch (code) {
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_a: return Key::A;
        case SDLK_c: return Key::C;
        case SDLK_v: return Key::V;
        case SDLK_x: return Key::X;
        case SDLK_z: return Key::Z;
        default: return Key::Other;
    }
}

int button_of(uint8_t sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_RIGHT: return 3;
        default: return 1;
    }
}

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override;
    bool open(const WindowConfig& config) override;
    void poll(std::vector<BackendEvent>& out) override;
    void present() override {
        if (!_x11.connection_lost()) SDL_GL_SwapWindow(_window);
    }
    int drawable_width() const override { return _width; }
    int drawable_height() const override { return _height; }
    double ticks_seconds() const override;
    std::string clipboard_text() const override;
    void set_clipboard_text(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
    void set_text_input(bool on) override;
    bool vsync() const override { return _vsync; }
    bool keeps_frame() const override { return _keeps_frame; }
    double refresh_rate() const override;
    void wait(double seconds) override;
    bool open_audio(int rate, int channels) override;
    int queued_audio_frames() const override;
    void queue_audio(const float* samples, int frames) override;

private:
    bool fail(const char* what);
    static bool preserve_swaps();
    DisplayArea display_area() const;
    void update_size();
    Vec2 mouse_to_pixels(int x, int y) const;
    void convert(const SDL_Event& e, std::vector<BackendEvent>& out);
    void convert_finger(const SDL_TouchFingerEvent& e, std::vector<BackendEvent>& out);
    void convert_wheel(const SDL_MouseWheelEvent& e, std::vector<BackendEvent>& out);
    int finger_slot(SDL_FingerID id, bool claim);

    SDL_Window* _window = nullptr;
    SDL_AudioDeviceID _audio = 0;
    int _audio_channels = 0;
    bool _offscreen = false;
    bool _vsync = false;        // the swap waits for the display's refresh
    bool _keeps_frame = false;  // the back buffer survives a swap
    SDL_GLContext _context = nullptr;
    int _width = 0, _height = 0;  // drawable pixels
    uint64_t _start = 0;
    bool _text_input = false;
    uint32_t _buttons_down = 0;  // mouse buttons held, bit per engine button
    Vec2 _mouse;                 // last mouse position, pixels
    std::array<SDL_FingerID, MAX_FINGERS> _fingers{};
    std::array<bool, MAX_FINGERS> _finger_used{};
    std::array<Vec2, MAX_FINGERS> _finger_pos{};
    X11WindowWatch _x11;  // outlives the display SDL closes in the destructor
};

SdlBackend::~SdlBackend() {
    if (_audio) {
        SDL_CloseAudioDevice(_audio);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Without its X server SDL's teardown would crash on the dead connection; the process
    // is ending, and the server has dropped the window with the connection.
    if (_x11.connection_lost()) return;
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) SDL_DestroyWindow(_window);
    _x11.sync();
    if (_start) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlBackend::fail(const char* what) {
    log_error("SdlBackend.open: %s: %s", what, SDL_GetError());
    return false;
}

bool SdlBackend::open(const WindowConfig& config) {
    if (_window) return true;
    // Must be chosen before the video subsystem starts.
    if (config.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    _offscreen = config.offscreen;
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL_InitSubSystem");
    _start = SDL_GetPerformanceCounter();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (config.resizable ? SDL_WINDOW_RESIZABLE : 0);
    const WindowSize size = config.fit_screen
                                ? WindowFit::opening_size({float(config.width), float(config.height)}, display_area())
                                : WindowSize{config.width, config.height};
    _window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                               size.height, flags);
    if (!_window) return fail("SDL_CreateWindow");
    _context = SDL_GL_CreateContext(_window);
    if (!_context) return fail("SDL_GL_CreateContext");
    SDL_GL_MakeCurrent(_window, _context);
    // Off-screen surfaces accept a swap interval and ignore it: only a display paces swaps.
    _vsync = config.vsync && !_offscreen && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    if (!_vsync) SDL_GL_SetSwapInterval(0);
    // Off-screen, SDL draws into a pixel buffer, which a swap leaves as it is.
    _keeps_frame = _offscreen || preserve_swaps();
    SDL_StopTextInput();
    _x11.start(_window);
    update_size();
    return true;
}

// Asks the window's swaps to keep the back buffer, so a frame can redraw only what changed;
// false where the driver's surface does not offer it.
bool SdlBackend::preserve_swaps() {
#ifdef __EMSCRIPTEN__
    return false;  // the browser clears a page's canvas once it has shown it
#else
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
#endif
}

// The first display's usable bounds and scale; unknown (zero) off-screen, whose display is made up.
DisplayArea SdlBackend::display_area() const {
    SDL_Rect bounds{};
    if (_offscreen || SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {};
    float dpi = 0;
    const float scale = SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0 ? dpi / BASE_DPI : 1;
    return {bounds.w, bounds.h, scale};
}

void SdlBackend::update_size() { SDL_GL_GetDrawableSize(_window, &_width, &_height); }

Vec2 SdlBackend::mouse_to_pixels(int x, int y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    float sx = w > 0 ? float(_width) / float(w) : 1, sy = h > 0 ? float(_height) / float(h) : 1;
    return {float(x) * sx, float(y) * sy};
}

double SdlBackend::ticks_seconds() const {
    return double(SDL_GetPerformanceCounter() - _start) / double(SDL_GetPerformanceFrequency());
}

double SdlBackend::refresh_rate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(_window);
    if (_offscreen || display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// Peeks, so the event stays queued for the next poll. Whole milliseconds, rounded up: a
// wait for a deadline does not end just short of it. On X11 the watch waits on the display's
// socket (x11_window_watch.h says why not SDL's wait). Off-screen there is no connection
// and SDL's wait would poll every millisecond, so the wait sleeps in slices and looks for
// the one event that can come there (a quit signal).
void SdlBackend::wait(double seconds) {
    const bool forever = seconds >= double(MAX_WAIT_MS) / 1000;
    const int ms = forever ? MAX_WAIT_MS : int(std::ceil(std::max(0.0, seconds) * 1000));
    if (ms <= 0) return;
    if (!_offscreen) {
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
        if (_x11.wait(forever ? -1 : ms)) return;
        if (forever) SDL_WaitEvent(nullptr);
        else SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    const uint64_t end = forever ? UINT64_MAX : SDL_GetTicks64() + uint64_t(ms);
    for (uint64_t now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
        SDL_Delay(uint32_t(std::min<uint64_t>(end - now, OFFSCREEN_WAIT_SLICE_MS)));
        SDL_PumpEvents();
        if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    }
}

std::string SdlBackend::clipboard_text() const {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SdlBackend::set_text_input(bool on) {
    _text_input = on;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// No callback: the frame loop queues mixed frames and SDL's own thread plays them. Off-screen
// runs take the "dummy" driver, which consumes the queue in time without a sound card.
bool SdlBackend::open_audio(int rate, int channels) {
    if (_audio) return true;
    if (_offscreen) setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_warning("SdlBackend.open_audio: no audio: %s", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = uint8_t(channels);
    want.samples = 1024;
    _audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!_audio) {
        log_warning("SdlBackend.open_audio: no device: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    _audio_channels = channels;
    SDL_PauseAudioDevice(_audio, 0);
    return true;
}

int SdlBackend::queued_audio_frames() const {
    if (!_audio) return 0;
    return int(SDL_GetQueuedAudioSize(_audio) / (sizeof(float) * size_t(_audio_channels)));
}

void SdlBackend::queue_audio(const float* samples, int frames) {
    if (_audio && frames > 0)
        SDL_QueueAudio(_audio, samples, uint32_t(size_t(frames) * size_t(_audio_channels) * sizeof(float)));
}

void SdlBackend::poll(std::vector<BackendEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) convert(e, out);
    if (_x11.window_lost()) out.emplace_back(std::in_place_type<QuitEvent>);
}

// The slot of a finger: its existing slot, or a free one when `claim`; -1 if none.
int SdlBackend::finger_slot(SDL_FingerID id, bool claim) {
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (_finger_used[i] && _fingers[i] == id) return i;
    if (!claim) return -1;
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (!_finger_used[i]) {
            _finger_used[i] = true;
            _fingers[i] = id;
            return i;
        }
    return -1;
}

void SdlBackend::convert_finger(const SDL_TouchFingerEvent& e, std::vector<BackendEvent>& out) {
    int slot = finger_slot(e.fingerId, e.type == SDL_FINGERDOWN);
    if (slot < 0) return;
    Vec2 pos{e.x * float(_width), e.y * float(_height)};
    PointerEvent p{.position = pos, .relative = pos - _finger_pos[slot], .pointer = 1 + slot, .button = 1};
    if (e.type == SDL_FINGERDOWN) {
        p.type = PointerEvent::Type::Press;
        p.relative = {};
    } else if (e.type == SDL_FINGERMOTION) {
        p.type = PointerEvent::Type::Drag;
    } else {
        p.type = PointerEvent::Type::Release;
        _finger_used[slot] = false;
    }
    _finger_pos[slot] = pos;
    out.emplace_back(std::in_place_type<InputEvent>, InputEvent{p});
}

// A wheel notch is a press and release of buttons 4-7 where the mouse is.
void SdlBackend::convert_wheel(const SDL_MouseWheelEvent& e, std::vector<BackendEvent>& out) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    int flip = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    int y = e.y * flip, x = e.x * flip;
    int button = y > 0 ? 4 : y < 0 ? 5 : x < 0 ? 6 : x > 0 ? 7 : 0;
    if (button == 0) return;
    for (auto type : {PointerEvent::Type::Press, PointerEvent::Type::Release})
        out.emplace_back(std::in_place_type<InputEvent>,
                         InputEvent{PointerEvent{.type = type, .position = _mouse, .pointer = 0, .button = button}});
}

void SdlBackend::convert(const SDL_Event& e, std::vector<BackendEvent>& out) {
    switch (e.type) {
        case SDL_QUIT: out.emplace_back(std::in_place_type<QuitEvent>); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                update_size();
                out.emplace_back(std::in_place_type<ResizeEvent>, ResizeEvent{_width, _height});
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                out.emplace_back(std::in_place_type<ExposeEvent>);
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.emplace_back(std::in_place_type<QuitEvent>);
            }
            break;
        case SDL_SYSWMEVENT: _x11.notice(*e.syswm.msg); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            int button = button_of(e.button.button);
            Vec2 pos = mouse_to_pixels(e.button.x, e.button.y);
            if (down) _buttons_down |= 1u << button;
            else _buttons_down &= ~(1u << button);
            out.emplace_back(
                std::in_place_type<InputEvent>,
                InputEvent{PointerEvent{.type = down ? PointerEvent::Type::Press : PointerEvent::Type::Release,
                                        .position = pos,
                                        .relative = pos - _mouse,
                                        .pointer = 0,
                                        .button = button}});
            _mouse = pos;
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 pos = mouse_to_pixels(e.motion.x, e.motion.y);
            // Motion with no button held is button 0: it moves the hover.
            int button = !_buttons_down ? 0 : (_buttons_down & 2u) ? 1 : (_buttons_down & 8u) ? 3 : 2;
            out.emplace_back(std::in_place_type<InputEvent>, InputEvent{PointerEvent{.type = PointerEvent::Type::Drag,
                                                                                     .position = pos,
                                                                                     .relative = pos - _mouse,
                                                                                     .pointer = 0,
                                                                                     .button = button}});
            _mouse = pos;
            break;
        }
        case SDL_MOUSEWHEEL: convert_wheel(e.wheel, out); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: convert_finger(e.tfinger, out); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keymod mod = SDL_Keymod(e.key.keysym.mod);
#ifdef __APPLE__
            bool ctrl = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
#else
            bool ctrl = (mod & KMOD_CTRL) != 0;
#endif
            out.emplace_back(std::in_place_type<InputEvent>, InputEvent{KeyEvent{.key = key_of(e.key.keysym.sym),
                                                                                 .pressed = e.type == SDL_KEYDOWN,
                                                                                 .repeat = e.key.repeat != 0,
                                                                                 .shift = (mod & KMOD_SHIFT) != 0,
                                                                                 .ctrl = ctrl}});
            break;
        }
        case SDL_TEXTINPUT:
            if (_text_input) out.emplace_back(std::in_place_type<InputEvent>, InputEvent{TextEvent{e.text.text}});
            break;
        default: break;
    }
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<SdlBackend>(); }

}  // namespace engine
