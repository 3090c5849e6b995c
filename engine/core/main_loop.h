#pragma once
// The application: a window from a Backend, a SceneTree, the renderer, and the frame loop
// that ties them together. The canvas is a portrait 540 x 960 units, scaled to fit the
// window and extended along its longer side, with (0, 0) at the window's top-left corner;
// the tree's visible_size() is the extended size.
//
//   engine::MainLoop app(engine::make_sdl_backend());
//   if (!app.open({.window = {.title = "Puzzle"}})) return 1;
//   app.tree().root().add_child(std::make_unique<Root>());
//   app.run();                                  // until the window closes or quit()
//
// Each frame: pump backend events (pointer positions become canvas units), update the
// tree (process, timers and tweens, resumed tasks, deferred calls and frees, layout),
// draw it with render_tree and present it if anything on screen changed
// (SceneTree::needs_redraw), top up the audio device from AudioOut. A frame not drawn
// leaves the last drawn picture in the window, so a read-back between frames sees what
// the window shows. Clock::Fixed makes every frame exactly 1/60 s, for tests and tools
// that call step() or run_frames(n); Clock::Real uses the backend's clock.
//
// run() paces frames while something moves; when nothing does, it rests in the backend's
// event wait until the next timer or tween step is due, or an event arrives.

#include <memory>

#include "engine/core/backend.h"
#include "engine/core/scene_tree.h"

namespace engine {

class Renderer;

class MainLoop {
public:
    enum class Clock { Real, Fixed };
    static constexpr double FIXED_STEP = 1.0 / 60;  // seconds
    static constexpr double MAX_STEP = 0.25;        // seconds; longer stalls count as this
    static constexpr double AUDIO_LEAD = 0.08;      // seconds of sound kept queued ahead
    // While sound plays, a resting loop wakes this often to top the device up.
    static constexpr double AUDIO_WAKE = AUDIO_LEAD / 2;

    struct Config {
        WindowConfig window;         // title, size in pixels, off-screen
        Vec2 canvas_size{540, 960};  // the design size in canvas units
        Clock clock = Clock::Real;
        bool render = true;       // false: no renderer (a backend without GL, in tests)
        Color clear{0, 0, 0, 1};  // behind everything drawn
        bool audio = true;        // open the backend's audio out (silence when it fails)
    };

    explicit MainLoop(std::unique_ptr<Backend> backend);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // Opens the window and makes the renderer. False (logged) on failure.
    bool open(const Config& config);
    bool open();  // with the default Config

    SceneTree& tree() { return _tree; }
    Backend& backend() { return *_backend; }
    Renderer* renderer() { return _renderer.get(); }  // nullptr without rendering

    // Runs frames until quit: while something moves, one a refresh of the display (a
    // vsynced swap waits for it, otherwise the loop waits on the clock); while nothing
    // does, none until the tree's next timer or tween step (next_frame_in), or an event.
    // In the browser the page's animation frames run them, and run() never returns: the
    // program's main ends while this loop and everything on main's stack live on.
    void run();
    // Runs one frame at once, unpaced (tests and tools). False once a quit was asked for (the frame is not run).
    bool step();
    void run_frames(int count);
    // Seconds the loop may rest after this frame: 0 while something moves; else until
    // the tree's next timer or tween step, and while sound plays no longer than
    // AUDIO_WAKE; infinite when only an event can change anything. A browser's
    // animation-frame callback runs step() and asks for its next frame after this long.
    double next_frame_in() const;
    void quit() { _quitting = true; }
    bool is_quitting() const { return _quitting; }

    // Window pixels per canvas unit.
    float scale() const { return _scale; }
    Vec2 to_canvas(Vec2 window_pixels) const { return window_pixels / _scale; }

private:
    void run_in_browser();  // the web build's run() (main_loop_web.cpp)
    void handle(const BackendEvent& event);
    void fit(int width, int height);
    // Seconds since the last update; after a rest, all of them.
    double next_delta(bool after_rest);
    void draw();
    void pump_audio();

    // Destroyed bottom up: the tree (its textures) before the renderer, both before the
    // backend, whose window holds the GL context.
    std::unique_ptr<Backend> _backend;
    std::unique_ptr<Renderer> _renderer;
    SceneTree _tree;
    std::vector<BackendEvent> _events;
    std::vector<float> _audio_buffer;
    Config _config;
    float _scale = 1;
    double _last_ticks = 0;
    bool _resting = false;  // the loop is resting: the next frame's time is not a stall
    bool _open = false;
    bool _audio = false;
    bool _sounding = false;  // the last top-up of the audio device had sound in it
    bool _text_input = false;
    bool _quitting = false;
};

}  // namespace engine
