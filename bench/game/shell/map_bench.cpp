// The level map off-screen at 540 x 960, scrolled to the frontier, for profiles further and
// further along: a steady frame (tree update with the glow's tween, then drawing) should
// cost the same at level 10 as at level 5,000, since only the nodes in view are drawn.
// Counters (CPU time of the main thread): update_ms, draw_ms, draw_calls, nodes_shown.
// Build: the map's one-off construction for that profile.
// Memory: what the map holds once built and drawn, at level 5 and at level 100,000: heap_mb
// (bytes in use, from the allocator), tree_nodes (the map's descendants in the tree) and
// peak_rss_mb (the process's peak; meaningful when the row runs alone, --benchmark_filter).
// Measured: 11.9 MB of heap and 153 MB peak at both levels, now that only the nodes near the
// view are built; when every node was built once, level 100,000 took 501 MB and 608 MB.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/core/main_loop.h"
#include "engine/render/renderer.h"
#include "engine/core/tree_renderer.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/shell/level_map.h"
#include "scripts/shell/map_canvas.h"
#include "scripts/net/services.h"
#include "scripts/player/settings.h"

namespace {

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Scene {
    engine::MainLoop app{engine::make_sdl_backend()};
    std::string tmp = (std::filesystem::temp_directory_path() / "map_bench").string();
    Services services{std::make_shared<Accounts>(tmp + "_accounts.cfg"),
                      std::make_shared<Settings>(tmp + "_settings.cfg")};

    bool open() {
        std::filesystem::current_path(PROJECT_DATA_DIR);  // the packaged art
        return app.open({.window = {.offscreen = true, .vsync = false}, .clock = engine::MainLoop::Clock::Fixed});
    }
    LevelMap& add_map(int level) {
        auto map = std::make_unique<LevelMap>();
        map->configure(std::make_shared<Account>("Mia", 0, level), services);
        return app.tree().root().add_child(std::move(map));
    }
    // One frame as MainLoop::step runs it, timed in parts, the GL work waited for.
    std::pair<double, double> frame() {
        engine::Renderer& renderer = *app.renderer();
        double t0 = thread_cpu_ms();
        app.tree().update(engine::MainLoop::FIXED_STEP);
        double t1 = thread_cpu_ms();
        renderer.begin_frame(app.backend().drawable_width(), app.backend().drawable_height());
        engine::render_tree(app.tree().root(), renderer.canvas());
        renderer.end_frame();
        double t2 = thread_cpu_ms();
        glFinish();
        return {t1 - t0, t2 - t1};
    }
};

void BM_MapFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.open()) return state.SkipWithError("no GL context");
    LevelMap& map = scene.add_map(int(state.range(0)));
    for (int i = 0; i < 3; ++i) scene.frame();  // glyphs rasterised, textures uploaded
    double update_ms = 0, draw_ms = 0;
    for (auto _ : state) {
        auto [update, draw] = scene.frame();
        update_ms += update;
        draw_ms += draw;
    }
    double n = double(state.iterations());
    state.counters["update_ms"] = update_ms / n;
    state.counters["draw_ms"] = draw_ms / n;
    state.counters["draw_calls"] = scene.app.renderer()->draw_calls();
    state.counters["nodes_shown"] = map.canvas()->end_shown() - map.canvas()->first_shown();
}
BENCHMARK(BM_MapFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_MapBuild(benchmark::State& state) {
    Scene scene;
    if (!scene.open()) return state.SkipWithError("no GL context");
    for (auto _ : state) {
        LevelMap& map = scene.add_map(int(state.range(0)));
        scene.app.tree().update(engine::MainLoop::FIXED_STEP);
        state.PauseTiming();
        map.queue_free();
        scene.app.tree().update(engine::MainLoop::FIXED_STEP);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapBuild)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

size_t heap_in_use() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

int descendants(const engine::Node& node) {
    int n = 0;
    for (const auto& child : node.children()) n += 1 + descendants(*child);
    return n;
}

void BM_MapMemory(benchmark::State& state) {
    Scene scene;
    if (!scene.open()) return state.SkipWithError("no GL context");
    {  // art, glyphs and the driver's first allocations, outside the figures
        LevelMap& warm = scene.add_map(5);
        for (int i = 0; i < 3; ++i) scene.frame();
        warm.queue_free();
        scene.frame();
    }
    double heap_mb = 0;
    int nodes = 0;
    for (auto _ : state) {
        size_t before = heap_in_use();
        LevelMap& map = scene.add_map(int(state.range(0)));
        for (int i = 0; i < 3; ++i) scene.frame();
        heap_mb = double(heap_in_use() - before) / 1e6;
        nodes = descendants(map);
        state.PauseTiming();
        map.queue_free();
        scene.frame();
        state.ResumeTiming();
    }
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["heap_mb"] = heap_mb;
    state.counters["tree_nodes"] = nodes;
    state.counters["peak_rss_mb"] = double(use.ru_maxrss) / 1024;
}
BENCHMARK(BM_MapMemory)->Arg(5)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
