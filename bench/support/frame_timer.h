#pragma once
// What a benchmark of drawn frames stands on: a MainLoop opened off-screen at 540 x 960 in
// the data folder, the time of each frame (CPU time of the main thread and wall time, both
// until the GL has finished the frame), and a yardstick drawn in the same GL context.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

#include "engine/core/main_loop.h"
#include "engine/core/tree_renderer.h"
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

// The cost of the frames of one kind: main-thread CPU (our work and the driver's
// submission, not the rasteriser's worker threads, and barely touched by other programs
// sharing the machine) and wall time (which includes the rasterising). The median wall
// time, because a loaded machine stalls single frames by whole milliseconds; kept in bins
// of 10 us, so a measured frame allocates nothing.
class FrameCosts {
public:
    static double thread_cpu_ms() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
    }
    static double wall_ms() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void add(double cpu, double wall) {
        _cpu += cpu;
        ++_walls[std::min(size_t(std::max(wall, 0.0) / BIN_MS), _walls.size() - 1)];
        ++_frames;
    }
    long frames() const { return _frames; }
    double cpu_ms() const { return _frames ? _cpu / double(_frames) : 0; }
    double wall_ms_median() const {
        long seen = 0;
        for (size_t i = 0; i < _walls.size(); ++i)
            if ((seen += _walls[i]) * 2 >= _frames) return (double(i) + 0.5) * BIN_MS;
        return 0;
    }

private:
    static constexpr double BIN_MS = 0.01;
    double _cpu = 0;
    long _frames = 0;
    std::array<long, 20000> _walls{};  // up to 200 ms, slower frames in the last bin
};

// The yardstick of a frame: 381 still quads of 56 px (about a board's tiles and flyers)
// from one 64 px picture, strewn over 540 x 960 and drawn in one call with one sampler, the
// cheapest form of a board's pixel work. Drawn between the frames measured, in the same GL
// context, so the two share the driver and whatever load the machine has.
class AnchorQuads {
public:
    static constexpr int COUNT = 381;
    static constexpr float EDGE = 56;

    AnchorQuads() {
        engine::Image picture(64, 64, {0, 0, 0, 0});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
                const float alpha = std::clamp(30.5f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                picture.set_pixel(x, y, {uint8_t(120 + x * 2), uint8_t(200 - y), 90, uint8_t(alpha * 255)});
            }
        _picture = engine::Texture::from_image(picture);
        std::mt19937 rng{7};
        std::uniform_real_distribution<float> x(0, 540 - EDGE), y(0, 960 - EDGE);
        for (int i = 0; i < COUNT; ++i) _corners.push_back({x(rng), y(rng)});
    }
    void frame(engine::Renderer& renderer, int width, int height) {
        const double cpu = FrameCosts::thread_cpu_ms(), wall = FrameCosts::wall_ms();
        renderer.begin_frame(width, height);
        for (engine::Vec2 corner : _corners) renderer.canvas().draw_texture(*_picture, {corner, {EDGE, EDGE}});
        renderer.end_frame();
        glFinish();
        costs.add(FrameCosts::thread_cpu_ms() - cpu, FrameCosts::wall_ms() - wall);
    }
    FrameCosts costs;

private:
    engine::TextureRef _picture;
    std::vector<engine::Vec2> _corners;
};

struct FrameTimer {
    double update_ms = 0, draw_ms = 0, worst_ms = 0;
    int draw_calls = 0;  // of the last frame
    FrameCosts costs;

    // One frame of the fixed clock: the tree updated, then drawn, then the GL waited for.
    void frame(engine::MainLoop& app) {
        engine::Renderer& renderer = *app.renderer();
        const double wall = FrameCosts::wall_ms();
        const double t0 = FrameCosts::thread_cpu_ms();
        app.tree().update(engine::MainLoop::FIXED_STEP);
        const double t1 = FrameCosts::thread_cpu_ms();
        renderer.begin_frame(app.backend().drawable_width(), app.backend().drawable_height());
        engine::render_tree(app.tree().root(), renderer.canvas());
        renderer.end_frame();
        const double t2 = FrameCosts::thread_cpu_ms();
        draw_calls = renderer.draw_calls();
        glFinish();
        update_ms += t1 - t0;
        draw_ms += t2 - t1;
        worst_ms = std::max(worst_ms, t2 - t0);
        costs.add(FrameCosts::thread_cpu_ms() - t0, FrameCosts::wall_ms() - wall);
    }
    // Then the yardstick's frame, for report's ratios.
    void frame_with_anchor(engine::MainLoop& app, AnchorQuads& anchor) {
        frame(app);
        anchor.frame(*app.renderer(), app.backend().drawable_width(), app.backend().drawable_height());
    }
    long frames() const { return costs.frames(); }
    // Per frame timed: update_ms and draw_ms (main-thread CPU), cpu_ms (all of the frame's
    // main-thread CPU, the GL's wait included), wall_ms (median), the worst frame's
    // worst_frame_ms (CPU), draw_calls; with an anchor, its anchor_cpu_ms and anchor_wall_ms
    // and the frame's cpu_ratio and wall_ratio against it.
    void report(benchmark::State& state, AnchorQuads* anchor = nullptr) {
        const double n = double(std::max(frames(), 1L));
        state.counters["update_ms"] = update_ms / n;
        state.counters["draw_ms"] = draw_ms / n;
        state.counters["cpu_ms"] = costs.cpu_ms();
        state.counters["wall_ms"] = costs.wall_ms_median();
        state.counters["worst_frame_ms"] = worst_ms;
        state.counters["draw_calls"] = draw_calls;
        if (!anchor || anchor->costs.frames() == 0) return;
        state.counters["anchor_cpu_ms"] = anchor->costs.cpu_ms();
        state.counters["anchor_wall_ms"] = anchor->costs.wall_ms_median();
        state.counters["cpu_ratio"] = costs.cpu_ms() / anchor->costs.cpu_ms();
        state.counters["wall_ratio"] = costs.wall_ms_median() / anchor->costs.wall_ms_median();
    }
};
