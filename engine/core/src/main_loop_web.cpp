// The frame loop of the web build: the browser calls for a frame at each display refresh
// (requestAnimationFrame) and the loop runs the same step() as on desktop.

#include <emscripten.h>

#include "engine/core/main_loop.h"

namespace engine {

namespace {

// The page learns when the first frame is on the canvas (its loading screen ends then).
// The body is JavaScript, not for the C++ formatter.
// clang-format off
EM_JS(void, tell_first_frame, (), {
  if (typeof Module.onFirstFrame === "function") Module.onFirstFrame();
});

// What each of the latest frames cost the program, in ms, for the page's figures
// (Module.frameMs: the last 600, oldest first).
EM_JS(void, note_frame_cost, (double ms), {
  const kept = Module.frameMs || (Module.frameMs = []);
  kept.push(ms);
  if (kept.length > 600) kept.shift();
});
// clang-format on

}  // namespace

void MainLoop::run_in_browser() {
    auto frame = [](void* loop) {
        static bool first = true;
        const double started = emscripten_get_now();
        if (!static_cast<MainLoop*>(loop)->step()) {
            emscripten_cancel_main_loop();
            return;
        }
        note_frame_cost(emscripten_get_now() - started);
        if (first) tell_first_frame();
        first = false;
    };
    // fps 0: the animation frames pace it; simulate_infinite_loop: main's stack stays as it is.
    emscripten_set_main_loop_arg(frame, this, 0, true);
}

}  // namespace engine
