// What a screen at rest costs the machine: the CPU time of the whole process (every thread,
// the software GL driver's workers among them) over 10 s of the real clock, with the game's
// own frame loop and window, against the anchor measured first in the same process: a bare
// program presenting a full-screen textured quad at 60 Hz on the same driver.
// Screens: the level map (its current node glows), a level (its intro card dismissed, the
// board waiting for a move), and a still screen (a themed panel with a text and a button).
// And, to weigh the driver's threads, the map scrolling without pause (every frame whole).
// Counters: cpu_pct (of one core), vs_quad (cpu over the anchor's), presents_per_s, threads.
// A window on $DISPLAY when set, else off-screen. llvmpipe's worker threads follow
// LP_NUM_THREADS when it is set before the program starts (rest_bench.sh runs a few settings).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/os.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/main_loop.h"
#include "engine/platform/sdl_backend.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "scripts/kit/ui_theme.h"
#include "scripts/net/app_store_listing.h"
#include "scripts/play/game_controller.h"
#include "scripts/play/intro_card.h"
#include "scripts/player/game_identity.h"
#include "scripts/shell/app.h"
#include "scripts/shell/level_map.h"
#include "tests/support/counting_backend.h"
#include "bench/support/guest_profile.h"

namespace fs = std::filesystem;

namespace {

// Seconds of the real clock each screen is measured over. BENCH_BRIEF=1 (the test command's
// run of every benchmark) takes one: enough to see every screen run, not for the figures.
const double MEASURED_S = [] {
    const char* brief = std::getenv("BENCH_BRIEF");
    return brief && std::string(brief) == "1" ? 1.0 : 10.0;
}();
constexpr double START_AT_S = 2;  // when a level's intro card is dismissed, the board then left alone

double process_cpu_s() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

double wall_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

int thread_count() {
    std::ifstream status("/proc/self/status");
    std::string field;
    int threads = 0;
    while (status >> field)
        if (field == "Threads:" && status >> threads) break;
    return threads;
}

bool on_display() { return std::getenv("DISPLAY") != nullptr; }

// The window the game opens (main.cpp).
engine::WindowConfig game_window() {
    return {.title = GameIdentity::TITLE, .fit_screen = true, .offscreen = !on_display()};
}

// CPU and presents between two moments of one run.
struct Span {
    double cpu = 0, wall = 0;
    int presents = 0;

    static Span now(const CountingBackend& backend) { return {process_cpu_s(), wall_s(), backend.presents}; }
};

double anchor_cpu_pct = 0;  // the quad's, once measured

void report(benchmark::State& state, const Span& from, const Span& to) {
    const double wall = to.wall - from.wall;
    const double cpu_pct = 100 * (to.cpu - from.cpu) / wall;
    state.SetIterationTime(wall);
    state.counters["cpu_pct"] = cpu_pct;
    state.counters["presents_per_s"] = double(to.presents - from.presents) / wall;
    state.counters["threads"] = thread_count();
    if (anchor_cpu_pct > 0) state.counters["vs_quad"] = cpu_pct / anchor_cpu_pct;
}

// The anchor: one texture over the whole window, drawn and presented every 60th of a second.
void BM_QuadAt60Hz(benchmark::State& state) {
    CountingBackend backend(engine::make_sdl_backend());
    engine::WindowConfig window = game_window();
    window.vsync = false;  // paced below, whatever the display
    if (!backend.open(window)) return state.SkipWithError("no window");
    engine::Renderer renderer;
    if (!renderer.init()) return state.SkipWithError("no GL");
    const int w = backend.drawable_width(), h = backend.drawable_height();
    engine::Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.set_pixel(x, y, {uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255});
    engine::TextureRef texture = engine::Texture::from_image(picture);
    engine::FramePacer pacer(1.0 / 60, backend.ticks_seconds());
    std::vector<engine::BackendEvent> events;
    auto frame = [&] {
        events.clear();
        backend.poll(events);  // an event left queued would cut every wait short
        renderer.begin_frame(w, h);
        renderer.canvas().draw_texture(*texture, {{0, 0}, {float(w), float(h)}});
        renderer.end_frame();
        backend.present();
        backend.wait(pacer.wait_after(backend.ticks_seconds()));
    };
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) frame();  // the driver's threads started, the texture uploaded
        const Span from = Span::now(backend);
        while (wall_s() - from.wall < MEASURED_S) frame();
        const Span to = Span::now(backend);
        report(state, from, to);
        anchor_cpu_pct = state.counters["cpu_pct"];
    }
}
BENCHMARK(BM_QuadAt60Hz)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Runs the loop as the game does for `settle` seconds of the tree's clock, then measures.
void measure_run(benchmark::State& state, engine::MainLoop& loop, const CountingBackend& backend, double settle) {
    Span from, to;
    engine::SceneTree& tree = loop.tree();
    tree.create_timer(settle).timeout.connect([&] { from = Span::now(backend); });
    tree.create_timer(settle + MEASURED_S).timeout.connect([&] {
        to = Span::now(backend);
        loop.quit();
    });
    loop.run();
    report(state, from, to);
}

// A fresh user data folder holding a guest at `level` who has seen the splash; no server.
fs::path guest_at(int level) {
    GameIdentity::install();
    AppStoreListing::install();
    engine::OS::set_cmdline_args({"--server=http://127.0.0.1:9"});
    fs::current_path(PROJECT_DATA_DIR);
    fs::path dir = fs::temp_directory_path() / ("rest_bench_" + std::to_string(level));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::OS::set_user_data_dir(dir.string());
    save_guest_at(level);
    return dir;
}

// The whole program routed to the screen a guest at `level` gets; `touch` runs once the
// screen has settled (START_AT_S): a level's card is dismissed then.
template <class Screen>
void app_at(benchmark::State& state, int level, double settle, std::function<void(App&)> touch = nullptr) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // the music plays on every machine alike
    const fs::path dir = guest_at(level);
    for (auto _ : state) {
        auto counting = std::make_unique<CountingBackend>(engine::make_sdl_backend());
        const CountingBackend& backend = *counting;
        engine::MainLoop loop(std::move(counting));
        if (!loop.open({.window = game_window()})) return state.SkipWithError("no window");
        auto& app = loop.tree().root().add_child(std::make_unique<App>());
        loop.tree().create_timer(START_AT_S).timeout.connect([&app, &touch] {
            if (auto* game = dynamic_cast<GameController*>(app.screen()); game && game->intro_card())
                game->intro_card()->dismissed.emit();
            if (touch) touch(app);
        });
        measure_run(state, loop, backend, settle);
        if (!dynamic_cast<Screen*>(app.screen())) state.SkipWithError("the screen did not open");
    }
    fs::remove_all(dir);
}

void BM_MapAtRest(benchmark::State& state) { app_at<LevelMap>(state, 7, 3); }
BENCHMARK(BM_MapAtRest)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_LevelAtRest(benchmark::State& state) { app_at<GameController>(state, 0, 5); }
BENCHMARK(BM_LevelAtRest)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Not at rest, for the driver's threads: the map scrolled up and down without pause, every
// frame drawn whole (can the driver keep 60 a second, and at what cost).
void BM_MapScrolling(benchmark::State& state) {
    app_at<LevelMap>(state, 7, 3, [](App& app) {
        auto* map = dynamic_cast<LevelMap*>(app.screen());
        if (!map || !map->scroll()) return;
        engine::ScrollContainer& scroll = *map->scroll();
        const float from = scroll.scroll_vertical();
        auto to = [&scroll](float y) { scroll.set_scroll_vertical(y); };
        scroll.create_tween()
            .tween_method(to, from, from - 600, 1.0)
            .tween_method(to, from - 600, from, 1.0)
            .set_loops();
    });
}
BENCHMARK(BM_MapScrolling)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Nothing on it moves: a themed panel with a title and a button.
void BM_StillScreen(benchmark::State& state) {
    fs::current_path(PROJECT_DATA_DIR);
    for (auto _ : state) {
        auto counting = std::make_unique<CountingBackend>(engine::make_sdl_backend());
        const CountingBackend& backend = *counting;
        engine::MainLoop loop(std::move(counting));
        if (!loop.open({.window = game_window(), .audio = false})) return state.SkipWithError("no window");
        auto screen = std::make_unique<engine::Panel>();
        screen->set_theme(UITheme::build());
        screen->set_anchors_and_offsets_preset(engine::Control::Preset::FullRect);
        auto& title = screen->add_child(std::make_unique<engine::Label>("MENU_TITLE"));
        title.set_position({40, 200});
        auto& play = screen->add_child(std::make_unique<engine::Button>("MENU_PLAY"));
        play.set_position({120, 600});
        play.set_size({300, 90});
        loop.tree().root().add_child(std::move(screen));
        measure_run(state, loop, backend, 1);
    }
}
BENCHMARK(BM_StillScreen)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
