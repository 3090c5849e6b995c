// The program's start: time from the process's start to the first frame drawn with the root
// as its first screen (a first start: the intro), and the same from creating the window on
// later starts in one process; off-screen, with a fresh user data folder and no server.
//
// Its memory: the real program (build/cats) started off-screen against a local game server,
// read from outside after 15 s at the level map and inside a level, beside a bare SDL2 and
// GL ES 2 program (bare_quad) measured the same way in the same run. What the heap holds
// there: run build/cats the same way under heaptrack and read what is still allocated
// (heaptrack_print --print-leaks) after killing it at 15 s.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/process_memory.h"
#include "engine/base/os.h"
#include "engine/core/main_loop.h"
#include "engine/platform/sdl_backend.h"
#include "bench/support/guest_profile.h"
#include "scripts/net/app_store_listing.h"
#include "scripts/player/game_identity.h"
#include "scripts/shell/app.h"
#include "tests/support/server_process.h"

namespace fs = std::filesystem;

namespace {

// Seconds since this process started (the kernel's start time, in clock ticks since boot).
double since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {}
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - std::stod(field) / double(sysconf(_SC_CLK_TCK));
}

// A fresh user data folder for each start, a server address where nothing answers.
fs::path fresh_data(const char* name) {
    fs::path dir = fs::temp_directory_path() / (std::string("app_bench_") + name + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::OS::set_user_data_dir(dir.string());
    return dir;
}

void prepare() {
    GameIdentity::install();
    AppStoreListing::install();
    engine::OS::set_cmdline_args({"--server=http://127.0.0.1:9"});
    fs::current_path(PROJECT_DATA_DIR);
}

engine::MainLoop::Config offscreen() {
    return {.window = {.title = GameIdentity::TITLE, .offscreen = true, .vsync = false}, .audio = false};
}

// A window with the root as its first screen, one frame drawn; nullptr (and the state told)
// when no off-screen window opens.
std::unique_ptr<engine::MainLoop> first_frame(benchmark::State& state) {
    auto loop = std::make_unique<engine::MainLoop>(engine::make_sdl_backend());
    if (!loop->open(offscreen())) {
        state.SkipWithError("no off-screen window");
        return nullptr;
    }
    loop->tree().root().add_child(std::make_unique<App>());
    loop->step();
    return loop;
}

// Loading the program, its libraries and the first window and screen: once a process.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        fs::path dir = fresh_data("process");
        if (!first_frame(state)) return;
        state.SetIterationTime(since_process_start());
        fs::remove_all(dir);
    }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Later starts in a warm process: from creating the window to the first frame.
void BM_FirstFrame(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = fresh_data("first");
        state.ResumeTiming();
        std::unique_ptr<engine::MainLoop> loop = first_frame(state);
        state.PauseTiming();
        if (!loop) return;
        loop.reset();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The time the program runs before it is measured; BENCH_BRIEF=1 (the test command's run of
// every benchmark) only checks that the measurement works.
double settle_seconds() { return std::getenv("BENCH_BRIEF") ? 2 : 15; }

// Off-screen with no display, the sound device a dummy, the user data folder given.
ProgramRun offscreen_run(std::vector<std::string> argv, const fs::path& data) {
    return {.argv = std::move(argv),
            .env_set = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                        std::string(GameIdentity::ENV_PREFIX) + "_USER_DATA=" + data.string()},
            .env_unset = {"DISPLAY", "WAYLAND_DISPLAY"},
            .log_path = (data / "program.log").string()};
}

void report(benchmark::State& state, const ProcessMemory& program, const ProcessMemory& bare) {
    state.counters["rss_mb"] = program.rss_mb;
    state.counters["anon_mb"] = program.anon_mb;
    state.counters["heap_mb"] = program.heap_mb;
    state.counters["bare_rss_mb"] = bare.rss_mb;
    state.counters["bare_anon_mb"] = bare.anon_mb;
    state.counters["bare_heap_mb"] = bare.heap_mb;
    state.counters["rss_ratio"] = program.rss_mb / bare.rss_mb;
    state.counters["anon_ratio"] = program.anon_mb / bare.anon_mb;
}

// The program after settle_seconds() with a guest at `level` routed at start (the map above
// level 0, the game at it) and the intro already seen, beside the bare program.
void memory_at(benchmark::State& state, int level) {
    prepare();
    for (auto _ : state) {
        fs::path dir = fresh_data("resident");
        save_guest_at(level);
        fs::path bare_dir = dir / "bare";
        fs::create_directories(bare_dir);
        ServerProcess server((dir / "server.db").string());
        if (!server.start()) return state.SkipWithError("the game server did not start");
        auto measured = memory_after(
            {offscreen_run({CATS_BIN, "--server=" + server.base_url()}, dir), offscreen_run({BARE_QUAD_BIN}, bare_dir)},
            settle_seconds());
        server.stop();
        if (!measured[0])
            return state.SkipWithError(("the program ended early: " + (dir / "program.log").string()).c_str());
        if (!measured[1])
            return state.SkipWithError(("bare_quad ended early: " + (bare_dir / "program.log").string()).c_str());
        report(state, *measured[0], *measured[1]);
        fs::remove_all(dir);
    }
}

// Three runs each, for the median: a run's figures vary by a few MB with the machine's load.
void BM_MemoryAtTheMap(benchmark::State& state) { memory_at(state, 7); }
BENCHMARK(BM_MemoryAtTheMap)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly(true);

void BM_MemoryInALevel(benchmark::State& state) { memory_at(state, 0); }
BENCHMARK(BM_MemoryInALevel)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3)->DisplayAggregatesOnly(true);

}  // namespace
