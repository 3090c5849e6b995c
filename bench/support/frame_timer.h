#pragma once
// What a benchmark of drawn frames stands on: a MainLoop opened off-screen at 540 x 960 in
// the data folder, and the CPU time of the main thread spent updating and drawing each frame.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "engine/core/main_loop.h"
#include "engine/core/src/tree_renderer.h"
#include "engine/render/renderer.h"

// False, with the benchmark skipped, without the data folder or GL.
inline bool open_offscreen(engine::MainLoop& app, benchmark::State& state) {
    if (chdir(PROJECT_DATA_DIR) != 0) {
        state.SkipWithError("no data folder");
        return false;
    }
    if (!app.open({.window = {.offscreen = true, .vsync = false}, .clock = engine::MainLoop::Clock::Fixed})) {
        state.SkipWithError("no GL");
        return false;
    }
    return true;
}

struct FrameTimer {
    double update_ms = 0, draw_ms = 0, worst_ms = 0;
    long frames = 0;

    static double thread_cpu_ms() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    // One frame of the fixed clock: the tree updated, then drawn; the GPU is waited for untimed.
    void frame(engine::MainLoop& app) {
        engine::Renderer& renderer = *app.renderer();
        const double t0 = thread_cpu_ms();
        app.tree().update(engine::MainLoop::FIXED_STEP);
        const double t1 = thread_cpu_ms();
        renderer.begin_frame(app.backend().drawable_width(), app.backend().drawable_height());
        engine::render_tree(app.tree().root(), renderer.canvas());
        renderer.end_frame();
        const double t2 = thread_cpu_ms();
        update_ms += t1 - t0;
        draw_ms += t2 - t1;
        worst_ms = std::max(worst_ms, t2 - t0);
        ++frames;
        glFinish();
    }
    // Per frame timed: update_ms, draw_ms, the worst frame's worst_frame_ms, and draw_calls.
    void report(benchmark::State& state, engine::MainLoop& app) const {
        const double n = double(std::max(frames, 1L));
        state.counters["update_ms"] = update_ms / n;
        state.counters["draw_ms"] = draw_ms / n;
        state.counters["worst_frame_ms"] = worst_ms;
        state.counters["draw_calls"] = app.renderer()->draw_calls();
    }
};
