#pragma once
// The one seam between the engine and the platform: window, GL ES 2 context, events,
// clock, clipboard, audio out. SDL2 stands behind it on desktop (engine/platform/sdl_backend.h);
// a browser backend can take its place.
//
//   auto backend = engine::make_sdl_backend();
//   if (!backend->open({.offscreen = true})) ...;
//   std::vector<engine::BackendEvent> events;
//   backend->poll(events);   // each frame
//   ... draw with GL ...
//   backend->present();

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/input_event.h"

namespace engine {

struct WindowConfig {
    std::string title;  // window title, the program's name
    int width = 540;    // window size in pixels
    int height = 960;
    bool fit_screen = false;  // open at width x height's shape fitted to the screen (WindowFit)
    bool resizable = true;
    bool offscreen = false;  // no display: SDL's "offscreen" video driver (EGL, llvmpipe)
    bool vsync = true;
};

struct QuitEvent {};
struct ResizeEvent {
    int width = 0, height = 0;  // drawable size in pixels
};
// The window's picture was lost (uncovered, restored): the next frame draws it again.
struct ExposeEvent {};
using BackendEvent = std::variant<InputEvent, QuitEvent, ResizeEvent, ExposeEvent>;

class Backend {
public:
    virtual ~Backend() = default;

    // Creates the window and makes a GL ES 2 context current. False (logged) on failure.
    virtual bool open(const WindowConfig& config) = 0;
    // Appends the events that arrived since the last call.
    virtual void poll(std::vector<BackendEvent>& out) = 0;
    // Shows the frame drawn into the default framebuffer.
    virtual void present() = 0;
    virtual int drawable_width() const = 0;
    virtual int drawable_height() const = 0;
    // Monotonic time in seconds since the backend opened.
    virtual double ticks_seconds() const = 0;
    virtual std::string clipboard_text() const = 0;
    virtual void set_clipboard_text(const std::string& text) = 0;
    // Text events flow only while text input is on (a text field has focus).
    virtual void set_text_input(bool on) = 0;

    // Frame pacing: whether present() waits for the display's refresh, the display's refresh
    // rate (0 when unknown), and a wait of up to `seconds` (infinite: until an event) that
    // an arriving event cuts short.
    virtual bool vsync() const { return false; }
    virtual double refresh_rate() const { return 0; }
    virtual void wait(double seconds) { (void)seconds; }
    // Whether the framebuffer still holds the last frame when the next one begins (a swap
    // that preserves it, an off-screen surface): only then may a frame draw just the part
    // that changed.
    virtual bool keeps_frame() const { return false; }

    // Audio out: interleaved float frames queued from the frame loop, played by the
    // platform. A backend without sound keeps the defaults (open_audio false).
    virtual bool open_audio(int rate, int channels) {
        (void)rate, (void)channels;
        return false;
    }
    // Frames queued and not yet played.
    virtual int queued_audio_frames() const { return 0; }
    virtual void queue_audio(const float* samples, int frames) { (void)samples, (void)frames; }
};

}  // namespace engine
