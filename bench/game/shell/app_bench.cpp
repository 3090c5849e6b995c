// The program's start: time from the process's start to the first frame drawn with the root
// as its first screen (a first start: the intro), the same from creating the window on later
// starts in one process, and resident memory once the level map shows and inside a level.
// Off-screen, with a fresh user data folder and no server. Run each alone for its memory
// (--benchmark_filter): they share the process.

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/os.h"
#include "engine/core/main_loop.h"
#include "engine/platform/sdl_backend.h"
#include "bench/support/guest_profile.h"
#include "scripts/net/app_store_listing.h"
#include "scripts/player/game_identity.h"
#include "scripts/shell/app.h"
#include "scripts/play/game_controller.h"
#include "scripts/shell/level_map.h"

namespace fs = std::filesystem;

namespace {

// A line of /proc/self/smaps_rollup ("Rss", "Private_Dirty") in MB. Resident memory counts
// the shared libraries too, among them the software GL driver's compiler off-screen; the
// private dirty pages are what the process itself made.
double memory_mb(const std::string& field) {
    std::ifstream rollup("/proc/self/smaps_rollup");
    std::string name;
    double kb = 0;
    while (rollup >> name) {
        if (name == field + ":" && rollup >> kb) return kb / 1024.0;
        rollup.ignore(4096, '\n');
    }
    return 0;
}

void count_memory(benchmark::State& state) {
    state.counters["rss_mb"] = memory_mb("Rss");
    state.counters["private_mb"] = memory_mb("Private_Dirty");
}

// Seconds since this process started (the kernel's start time, in clock ticks since boot).
double since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::string field;
    for (int i = 0; i < 22 && stat >> field; ++i) {
    }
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
    count_memory(state);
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
    count_memory(state);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory once a guest at `level` is routed (the map above level 0, the game at it).
template <class Screen>
void resident_at(benchmark::State& state, int level) {
    prepare();
    for (auto _ : state) {
        fs::path dir = fresh_data("resident");
        save_guest_at(level);
        engine::MainLoop loop(engine::make_sdl_backend());
        if (!loop.open(offscreen())) {
            state.SkipWithError("no off-screen window");
            return;
        }
        auto& app = loop.tree().root().add_child(std::make_unique<App>());
        for (int i = 0; i < 60 && !dynamic_cast<Screen*>(app.screen()); ++i) loop.step();
        loop.run_frames(120);
        if (!dynamic_cast<Screen*>(app.screen())) state.SkipWithError("the screen did not open");
        count_memory(state);
        fs::remove_all(dir);
    }
}

void BM_MemoryAtTheMap(benchmark::State& state) { resident_at<LevelMap>(state, 7); }
BENCHMARK(BM_MemoryAtTheMap)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MemoryInALevel(benchmark::State& state) { resident_at<GameController>(state, 0); }
BENCHMARK(BM_MemoryInALevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
