// The program's start: time from creating the window to the first frame drawn with the
// root as its first screen (a first start: the intro), and resident memory once the level
// map shows. Off-screen, with a fresh user data folder and no server.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/os.h"
#include "engine/core/main_loop.h"
#include "engine/platform/sdl_backend.h"
#include "scripts/net/app_store_listing.h"
#include "scripts/player/account.h"
#include "scripts/player/accounts.h"
#include "scripts/player/game_identity.h"
#include "scripts/shell/app.h"
#include "scripts/shell/level_map.h"

namespace fs = std::filesystem;

namespace {

double resident_mb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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

void BM_FirstFrame(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        state.PauseTiming();
        fs::path dir = fresh_data("first");
        state.ResumeTiming();
        engine::MainLoop loop(engine::make_sdl_backend());
        if (!loop.open(offscreen())) {
            state.SkipWithError("no off-screen window");
            return;
        }
        loop.tree().root().add_child(std::make_unique<App>());
        loop.step();
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    state.counters["rss_mb"] = resident_mb();
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoryAtTheMap(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        fs::path dir = fresh_data("map");
        auto accounts = std::make_shared<Accounts>();
        auto guest = accounts->create_or_login(Account::GUEST_EMAIL);
        guest->current_level = 7;
        accounts->set_active(guest);
        accounts->save();
        engine::MainLoop loop(engine::make_sdl_backend());
        if (!loop.open(offscreen())) {
            state.SkipWithError("no off-screen window");
            return;
        }
        auto& app = loop.tree().root().add_child(std::make_unique<App>());
        for (int i = 0; i < 60 && !dynamic_cast<LevelMap*>(app.screen()); ++i) loop.step();
        loop.run_frames(60);
        if (!dynamic_cast<LevelMap*>(app.screen())) state.SkipWithError("the map did not open");
        state.counters["rss_mb"] = resident_mb();
        fs::remove_all(dir);
    }
}
BENCHMARK(BM_MemoryAtTheMap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
